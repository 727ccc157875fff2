#pragma once
// Reads the leaderboard service's answer to a call (its HTTP status and body) into what
// the callback gets: the scores, or the text of the failure. Shared by the desktop's and
// the browser's transports.
#include <string>

#include "platform/services/LeaderboardTransport.h"

namespace engine {

struct LeaderboardAnswer {
    bool ok = false;
    LeaderboardResponse response;
    std::string error;
};

LeaderboardAnswer ReadLeaderboardAnswer(int status, const std::string& body);

} // namespace engine
