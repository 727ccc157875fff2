#pragma once
// The games the game plays in, three per level (a players game, a time game and a moves
// game), as the game's client names them. Players and time games hold "bottomplayer"
// with a score below every real one, so its rank minus one counts the game's real users.
#include <array>
#include <string>

#include "core/LeaderboardContract.h"
#include "server/ScoreStore.h"

namespace leaderboard {

struct SphereGames {
    using Sphere = LevelGames;
    static constexpr const auto& All = LeaderboardContract::Games;
    static constexpr double BottomPlayerScore = LeaderboardContract::BottomPlayerScore;

    // What the game's client can send, from the encodings both sides share.
    static constexpr ScoreBounds PlayersBounds{LeaderboardContract::PlayersBounds.Min, LeaderboardContract::PlayersBounds.Max};
    static constexpr ScoreBounds TimeBounds{LeaderboardContract::TimeBounds.Min, LeaderboardContract::TimeBounds.Max};
    static constexpr ScoreBounds MovesBounds{LeaderboardContract::MovesBounds.Min, LeaderboardContract::MovesBounds.Max};

    // Creates whatever of the levels' games and "bottomplayer" entries is missing, and
    // sets every game's score bounds. Safe to run again: existing scores are kept.
    static void SetUp(ScoreStore& store);

    static void AddBottomPlayer(ScoreStore& store, const std::string& game);
};

} // namespace leaderboard
