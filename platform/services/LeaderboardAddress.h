#pragma once
// Where the leaderboard service is: http:// or https://, a host and an optional port,
// nothing after but a '/'. Shared by the desktop's and the browser's transports.
#include <optional>
#include <string>

#include "platform/services/WebAddress.h"

namespace engine {

// Absent, with a sentence for the operator in `why`, when the address cannot be used.
// The sentence quotes the address only when it is of a sane length.
std::optional<WebAddress> ReadLeaderboardAddress(const std::string& url, std::string* why = nullptr);

} // namespace engine
