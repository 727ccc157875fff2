#pragma once
// Where a Redis command goes: one server (RedisNodePool) or the node of a Redis Cluster
// that owns the command's slot (RedisClusterRouter). Either way a request is one command
// on one connection, optionally followed by WAIT on that same connection.
#include <optional>
#include <string>
#include <vector>

#include "server/RedisConnection.h"

namespace leaderboard {

struct RedisRequest {
    RedisCommand Command;
    // Sent instead, on the same connection, when the server answers NOSCRIPT.
    RedisCommand NoScriptFallback;
    // Above 0: after a reply that is no error, WAIT until that many replicas have the
    // connection's writes (or the time-out passes).
    int WaitReplicas = 0;
};

struct RedisResult {
    RedisReply Reply;
    long long Replicas = 0;  // what WAIT answered
};

class RedisRouter {
public:
    static constexpr int WaitTimeoutMs = 1000;

    virtual ~RedisRouter() = default;
    // `key` is a key of the command; it says which node serves it. Throws
    // StoreUnavailable when no node answers.
    virtual RedisResult Run(const std::string& key, const RedisRequest& request) = 0;
    // Pipelined commands whose keys all lie in `key`'s slot; their replies in order.
    virtual std::vector<RedisReply> RunAll(const std::string& key, const std::vector<RedisCommand>& commands) = 0;

    // The server that serves `key` now, for a command sent past the router (on an event
    // loop's own connection); empty when not known. Its redirections and failures before
    // sending go through Run again, which follows them.
    virtual std::optional<RedisAddress> Owner(const std::string& key) = 0;
    // A connection to `key`'s server was lost after a command went out on it.
    virtual void Lost(const std::string& key) { (void)key; }
    // A reply that says the command did not run where it was sent (MOVED, ASK, a cluster
    // or node not ready); Run sends such a command again where it belongs.
    static bool Redirects(const redisReply* reply);
};

// Sends the request on this connection (after ASKING when `asking`); handles NOSCRIPT
// and WAIT. The reply may be an error, redirections included.
RedisResult RunOnConnection(RedisConnection& connection, const RedisRequest& request, bool asking);

} // namespace leaderboard
