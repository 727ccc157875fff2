#pragma once
// The leaderboard client's own console log. It stays silent unless its debug output is
// switched on, so service chatter never reaches players' logs by default.
#include <string_view>

namespace engine {

class LeaderboardLog {
public:
    static void SetDebug(bool enabled);
    static bool Debug();
    // Written to the engine log as an information line while debug output is on.
    static void Console(std::string_view line);
};

} // namespace engine
