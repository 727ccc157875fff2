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

    // Creates whatever of the nine games and six "bottomplayer" entries is missing.
    // Safe to run again: existing scores are kept.
    static void SetUp(ScoreStore& store);

    static void AddBottomPlayer(ScoreStore& store, const std::string& game);
};

} // namespace leaderboard
