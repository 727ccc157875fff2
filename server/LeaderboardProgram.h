#pragma once
// zs-leaderboard's commands: the service and the operator's tools. The program above hands
// in how to build the spheres that verified solves are replayed on.
#include "core/ReplaySphere.h"

namespace leaderboard {

int RunLeaderboardProgram(int argc, char** argv, const ReplaySphereFactory& spheres);

} // namespace leaderboard
