#pragma once
// Routes commands to the nodes of a Redis Cluster with plain hiredis connections. The
// router learns the slot map (CLUSTER SLOTS) from any node it knows, sends each command to
// the master that owns its key's slot (CRC16 of the key's hash tag), follows MOVED (and
// then learns the map again) and ASK (with ASKING, for that one command), waits out
// TRYAGAIN and CLUSTERDOWN for a moment, and reconnects when a node goes away. A command
// is resent only when it cannot have run: after a redirection, or when no connection
// could be made; a connection lost after sending fails the request.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/RedisNodePool.h"

namespace leaderboard {

class RedisClusterRouter : public RedisRouter {
public:
    static constexpr int Slots = 16384;

    // `seeds`: nodes to learn the map from (password and key prefix from the first).
    // Throws StoreUnavailable when none of them answers with a map.
    explicit RedisClusterRouter(std::vector<RedisAddress> seeds);

    RedisResult Run(const std::string& key, const RedisRequest& request) override;
    std::vector<RedisReply> RunAll(const std::string& key, const std::vector<RedisCommand>& commands) override;
    std::optional<RedisAddress> Owner(const std::string& key) override;
    void Lost(const std::string& key) override;
    std::optional<RedisAddress> Moved(const std::string& key, const std::string& node) override;
    std::optional<RedisAddress> AddressOf(const std::string& node) override;

    // The slot of a key: CRC16 (XMODEM) of its hash tag, the text between the first '{'
    // and the next '}' when that is not empty, else of the whole key.
    static int SlotOf(std::string_view key);
    static std::uint16_t Crc16(std::string_view data);

    // Learns the slot map again now.
    void Refresh();
    // "host:port" of the master the map gives for a slot; empty when none.
    std::string NodeOf(int slot);

private:
    struct Target {
        std::string node;  // host:port
        bool asking = false;
    };
    RedisNodePool& pool(const std::string& node);
    bool refreshFrom(const RedisAddress& address);
    void refreshSoon();

    RedisAddress base_;  // password and key prefix for every node
    std::vector<RedisAddress> seeds_;

    std::mutex mutex_;
    std::vector<std::string> slots_;  // node of each slot
    std::map<std::string, std::unique_ptr<RedisNodePool>> pools_;
    std::chrono::steady_clock::time_point lastRefresh_{};
    std::mutex refreshMutex_;
};

} // namespace leaderboard
