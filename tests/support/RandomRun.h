#pragma once
// A player's actions on the whole game from a fresh install, with the invariants checked
// after each; quitting and starting again keeps the preferences, as a phone keeps them.
// Stops at the first action after which something is broken.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RandomAction.h"

namespace testing_support {

struct RandomRunScreen {
    int width = 720, height = 1280;
};

struct RandomRunResult {
    std::vector<RandomAction> actions;  // what was done, the breaking action last
    std::vector<std::string> broken;    // empty when everything held to the end
    bool ok() const { return broken.empty(); }
    // The pasteable report of a failure.
    std::string Report() const;
};

// Plays `count` actions of the random player with this seed.
RandomRunResult PlayRandomly(uint32_t seed, int count, RandomRunScreen screen = {});
// Plays exactly these actions.
RandomRunResult Replay(const std::vector<RandomAction>& actions, RandomRunScreen screen = {});

} // namespace testing_support
