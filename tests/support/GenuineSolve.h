#pragma once
// A solve of a level's sphere as the game makes one: the sphere scrambled from the
// service's seed, then the scramble's turns taken back one by one as moves (with an undo
// along the way), at a human pace.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/SolveRecord.h"

namespace testing_support {

struct GenuineSolve {
    SolveRecord Record;
    float Time = 0.0f;
    int Moves = 0;
};

// `padding` back-and-forth move pairs come first (a long record); `secondsPerMove` apart.
GenuineSolve SolveFromSeed(int level, uint64_t seed, const std::string& ticket, int padding = 0,
                           float secondsPerMove = 0.6f);

// A solve of exactly `moves` moves (full turns fill up what the scramble does not need)
// ending at `time`, moves evenly spaced, no undo; nothing when the scramble needs more moves.
std::optional<GenuineSolve> SolveWith(int level, uint64_t seed, const std::string& ticket, int moves, float time);

// A win's record as the game makes it: scrambled from a ticket signed with `ticketKey`
// (issued two hours ago, so any test's time fits), solved in exactly the moves and time
// given. A win in fewer moves than the scramble needs gets no record: it stays on the device.
std::function<SolveRecord(int sphere, float time, int moves)> GenuineRecords(const std::string& ticketKey);

} // namespace testing_support
