#pragma once
// The nine games the game plays in: per sphere a players game, a time game and a moves
// game. Players and time games hold "bottomplayer" with a score below every real one, so
// its rank minus one counts the game's real users.
#include <array>
#include <string>

#include "server/ScoreStore.h"

namespace leaderboard {

struct SphereGames {
    struct Sphere {
        const char* Players;
        const char* Time;
        const char* Moves;
    };
    static constexpr std::array<Sphere, 3> All{{
        {"Two Color Players", "Two Color Sphere", "Two Color Sphere Moves"},
        {"Four Color Players", "Four Color Sphere", "Four Color Sphere Moves"},
        {"Zorveks Sphere Players", "Zorveks Sphere", "Zorveks Sphere Moves"},
    }};
    // Real players-game scores are 1 and real time-game scores at least 60.
    static constexpr double BottomPlayerScore = 0.0;

    // What the game's client can send, from its encodings: a players game holds 1; a time
    // game 600000 - time (single precision), time from 10.4323 s (the smallest sent) to
    // 599940 s (the clock's cap); a moves game 10000 - moves, moves from 20 (the fewest
    // sent) to 9999 (the counter's cap).
    static constexpr ScoreBounds PlayersBounds{1.0, 1.0};
    static constexpr ScoreBounds TimeBounds{static_cast<double>(600000.0f - 599940.0f),
                                            static_cast<double>(600000.0f - 10.4323f)};
    static constexpr ScoreBounds MovesBounds{10000.0 - 9999.0, 10000.0 - 20.0};

    // Creates whatever of the nine games and six "bottomplayer" entries is missing, and
    // sets the nine games' score bounds. Safe to run again: existing scores are kept.
    static void SetUp(ScoreStore& store);

    static void AddBottomPlayer(ScoreStore& store, const std::string& game);
};

} // namespace leaderboard
