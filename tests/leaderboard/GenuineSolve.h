#pragma once
// A solve of a level's sphere as the game makes one: the sphere scrambled from the
// service's seed, then the scramble's turns taken back one by one as moves (with an undo
// along the way), at a human pace.
#include <cstdint>
#include <string>

#include "core/SolveRecord.h"

namespace leaderboard_test {

struct GenuineSolve {
    SolveRecord Record;
    float Time = 0.0f;
    int Moves = 0;
};

// `padding` back-and-forth move pairs come first (a long record); `secondsPerMove` apart.
GenuineSolve SolveFromSeed(int level, uint64_t seed, const std::string& ticket, int padding = 0,
                           float secondsPerMove = 0.6f);

} // namespace leaderboard_test
