#pragma once
// How the service binary is told where its scores are and which keys it accepts.
// Storage: --sqlite FILE (default leaderboard.sqlite), --redis redis://host[:port][/db] or
// --redis-cluster HOST:PORT[,HOST:PORT...] (any nodes of the cluster; the rest are learnt).
// --redis-wait N: a save is confirmed only once N replicas have it.
// Keys: --keys-file FILE (JSON with "leaderboardApiKey" and "leaderboardSecretKey", the
// same names the game's settings.json uses), else the environment variables below. Keys are
// never taken from the command line, where other users of the machine could read them.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/LeaderboardKeys.h"
#include "server/RedisConnection.h"
#include "server/ScoreStore.h"

namespace leaderboard {

struct ServiceConfig {
    static constexpr const char* ApiKeyVariable = "LEADERBOARD_API_KEY";
    static constexpr const char* SecretKeyVariable = "LEADERBOARD_SECRET_KEY";
    static constexpr const char* TicketKeyVariable = "LEADERBOARD_TICKET_KEY";
    static constexpr const char* RedisPasswordVariable = "LEADERBOARD_REDIS_PASSWORD";

    std::string SqlitePath = "leaderboard.sqlite";
    std::string RedisUrl;  // set: Redis instead of SQLite
    std::string RedisCluster;  // set: a Redis Cluster instead
    int RedisWait = 0;

    // "host:port,host:port", IPv6 hosts in brackets; false when it is not such a list.
    static bool ParseClusterNodes(const std::string& text, std::vector<RedisAddress>& out);
    std::string KeysFile;

    // Opens the chosen store; throws StoreUnavailable or std::invalid_argument.
    std::shared_ptr<ScoreStore> OpenStore() const;
    // Reads the keys; throws std::invalid_argument naming what is missing or malformed.
    engine::LeaderboardKeys LoadKeys() const;
    // The key that signs solve tickets ("leaderboardTicketKey" in the keys file, else the
    // variable above); empty when neither gives one. Throws std::invalid_argument when malformed.
    std::string LoadTicketKey() const;

    // Writes a keys file readable by its owner only; false when it exists or cannot be written.
    static bool WriteKeysFile(const std::string& path, const engine::LeaderboardKeys& keys,
                              std::string& error);
};

} // namespace leaderboard
