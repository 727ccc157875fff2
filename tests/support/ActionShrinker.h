#pragma once
// Makes a failing action list short enough to read: drops runs of actions, longest first,
// while the replay still breaks the same invariant (a simple delta-debugging pass).
#include <vector>

#include "tests/support/RandomRun.h"

namespace testing_support {

// `failure` is a failed run; at most `replays` replays are spent, of ten times its length
// in actions all told, so a failing test still ends well within its time. Returns the
// shortest failing run found (the failure itself when nothing could be dropped).
RandomRunResult Shrink(const RandomRunResult& failure, RandomRunScreen screen, int replays = 60);

} // namespace testing_support
