#pragma once
// What game and user names may be. Game names are the operator's ("Two Color Sphere");
// user names are the game's anonymous ids. Both stay plain ASCII so they are safe as
// Redis key parts and in logs.
#include <string>
#include <string_view>

#include "core/LeaderboardContract.h"

namespace leaderboard {

struct NameRules {
    static constexpr std::size_t MaxGameName = 64;
    static constexpr std::size_t MaxUserName = 64;
    // The user whose rank counts a game's players; only operators write it.
    static constexpr const char* BottomPlayerName = LeaderboardContract::BottomPlayerName;

    // Letters, digits, spaces, '-', '_', '.' and '\''; no space first or last.
    static bool IsValidGameName(std::string_view name);
    // Letters, digits, '-' and '_'.
    static bool IsValidUserName(std::string_view name);
};

} // namespace leaderboard
