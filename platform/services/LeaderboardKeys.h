#pragma once
// The pair of keys a leaderboard service issues to a game: the API key names the caller,
// the secret key signs its requests. Both are 64 lowercase hexadecimal characters.
#include <string>
#include <string_view>

namespace engine {

struct LeaderboardKeys {
    std::string ApiKey;
    std::string SecretKey;

    // A fresh pair from the system's secure random source.
    static LeaderboardKeys Generate();
    static bool IsWellFormed(std::string_view key);
};

} // namespace engine
