/*
 * Produces solve records by scrambling a sphere from a seed and writing down the scramble's turns
 * reversed, last one first. The sphere is never turned back; its ScrambleLog alone supplies the
 * moves. SolveFromSeed lets the pace decide the time, SolveWith fits the moves into a given count
 * and time, and GenuineRecords wraps the latter with a freshly issued ticket.
 */
#include "tests/support/GenuineSolve.h"

#include "content/StandaloneSphere.h"
#include "core/SolveCheck.h"
#include "core/Sphere.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/SolveTickets.h"

namespace testing_support {

GenuineSolve SolveFromSeed(int level, uint64_t seed, const std::string& ticket, int padding, float secondsPerMove) {
    content::StandaloneSphere built(Levels::TypeAt(level));
    Sphere& sphere = built.sphere();
    sphere.Silent = true;
    sphere.Reset();
    sphere.UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
    // Fills ScrambleLog, so the seed has to be set before it and the log read after it.
    sphere.FinishScramble();
    GenuineSolve out;
    out.Record.Ticket = ticket;
    float clock = 0.0f;
    auto add = [&](int32_t ring, int32_t turns, bool undo) {
        clock += secondsPerMove;
        out.Record.Moves.push_back({ring, turns, clock, undo});
        // An undo is recorded but not counted: a scramble of 20 turns without padding gives 22
        // recorded moves and a count of 21.
        if (!undo) ++out.Moves;
    };
    // A half turn is its own inverse and stays 2; a quarter turn changes sign.
    auto back = [](int32_t q) { return q == 2 ? 2 : -q; };
    const int32_t firstRing = sphere.SegmentGroups.front()->ID;
    for (int i = 0; i < padding; ++i) {
        add(firstRing, 1, false);
        add(firstRing, -1, false);
    }
    bool undone = false;
    // Crossing rings do not commute, so the turns must be taken back in reverse order.
    for (auto it = sphere.ScrambleLog.rbegin(); it != sphere.ScrambleLog.rend(); ++it) {
        if (!undone) {
            // A wrong turn, taken back with the undo button.
            add(it->Ring, it->QuarterTurns, false);
            add(it->Ring, back(it->QuarterTurns), true);
            undone = true;
        }
        add(it->Ring, back(it->QuarterTurns), false);
    }
    // The solve ends slightly after its last move.
    out.Time = clock + 0.3f;
    return out;
}

std::optional<GenuineSolve> SolveWith(int level, uint64_t seed, const std::string& ticket, int moves, float time) {
    content::StandaloneSphere built(Levels::TypeAt(level));
    Sphere& sphere = built.sphere();
    sphere.Silent = true;
    sphere.Reset();
    sphere.UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
    sphere.FinishScramble();
    const int needed = static_cast<int>(sphere.ScrambleLog.size());
    if (moves < needed) return std::nullopt;
    GenuineSolve out;
    out.Record.Ticket = ticket;
    out.Moves = moves;
    out.Time = time;
    // Fillers of zero turns leave the sphere as it is: a scramble of 20 and 25 moves asked for
    // means 5 of them, all placed first.
    for (int i = needed; i < moves; ++i) out.Record.Moves.push_back({sphere.SegmentGroups.front()->ID, 0, 0.0f, false});
    for (auto it = sphere.ScrambleLog.rbegin(); it != sphere.ScrambleLog.rend(); ++it)
        out.Record.Moves.push_back({it->Ring, it->QuarterTurns == 2 ? 2 : -it->QuarterTurns, 0.0f, false});
    const float n = static_cast<float>(out.Record.Moves.size());
    // Dividing by n + 1 keeps the last move before the end: 4 moves in 10 s fall at 2, 4, 6 and 8
    // s.
    for (std::size_t i = 0; i < out.Record.Moves.size(); ++i) out.Record.Moves[i].Time = time * static_cast<float>(i + 1) / (n + 1.0f);
    return out;
}

std::function<SolveRecord(int, float, int)> GenuineRecords(const std::string& ticketKey) {
    // The key is captured by value, so the function may outlive the caller's string.
    return [ticketKey](int sphere, float time, int moves) {
        const leaderboard::SolveTicket t =
            leaderboard::SolveTickets(ticketKey).Issue(sphere, engine::LeaderboardSignature::UnixSecondsNow() - 7200);
        // Seed and text come from the same ticket and must stay together, as the moves solve that
        // seed's scramble.
        auto solve = SolveWith(sphere, t.Seed, t.Text, moves, time);
        return solve ? solve->Record : SolveRecord{};
    };
}

} // namespace testing_support
