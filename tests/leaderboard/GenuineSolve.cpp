/*
 * Builds a solve record by scrambling a sphere from a seed and then logging the inverse of each
 * scramble turn, last turn first, after any padding pairs. The sphere is not turned again while
 * the moves are written: they are derived from its scramble log alone.
 */
#include "tests/leaderboard/GenuineSolve.h"

#include "content/StandaloneSphere.h"
#include "core/SolveCheck.h"
#include "core/Sphere.h"

namespace leaderboard_test {

GenuineSolve SolveFromSeed(int level, uint64_t seed, const std::string& ticket, int padding, float secondsPerMove) {
    content::StandaloneSphere built(Levels::TypeAt(level));
    Sphere& sphere = built.sphere();
    sphere.Silent = true;
    sphere.Reset();
    sphere.UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
    sphere.FinishScramble();
    GenuineSolve out;
    out.Record.Ticket = ticket;
    float clock = 0.0f;
    auto add = [&](int32_t ring, int32_t turns, bool undo) {
        clock += secondsPerMove;
        out.Record.Moves.push_back({ring, turns, clock, undo});
        // An undo is recorded but not counted: with p padding pairs and n scramble turns, the
        // record holds 2p + n + 2 entries and the count is 2p + n + 1.
        if (!undo) ++out.Moves;
    };
    // A half turn is its own inverse, so 2 stays 2, while 1 becomes -1 and -1 becomes 1.
    auto back = [](int32_t q) { return q == 2 ? 2 : -q; };
    const int32_t firstRing = sphere.SegmentGroups.front()->ID;
    for (int i = 0; i < padding; ++i) {
        add(firstRing, 1, false);
        add(firstRing, -1, false);
    }
    bool undone = false;
    for (auto it = sphere.ScrambleLog.rbegin(); it != sphere.ScrambleLog.rend(); ++it) {
        if (!undone) {
            // A wrong turn, taken back with the undo button.
            add(it->Ring, it->QuarterTurns, false);
            add(it->Ring, back(it->QuarterTurns), true);
            undone = true;
        }
        add(it->Ring, back(it->QuarterTurns), false);
    }
    out.Time = clock + 0.3f;
    return out;
}

} // namespace leaderboard_test
