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
    // A MOVED reply for `key`: the map takes `node` ("host:port") as its slot's owner at
    // once, without a round trip, and this is where to send the command now. Empty when the
    // router knows no other servers (one server answering MOVED is misconfigured).
    virtual std::optional<RedisAddress> Moved(const std::string& key, const std::string& node) {
        (void)key, (void)node;
        return std::nullopt;
    }
    // The address of an ASK's `node`, for that one command; empty as for Moved.
    virtual std::optional<RedisAddress> AddressOf(const std::string& node) {
        (void)node;
        return std::nullopt;
    }
    // "MOVED 3999 127.0.0.1:6381" -> "127.0.0.1:6381"; empty when the reply names none.
    static std::string RedirectionTarget(const redisReply* reply);
    // Whether the reply is the error `word` ("MOVED", "TRYAGAIN", ...).
    static bool IsError(const redisReply* reply, const char* word);
    // A reply that says the command did not run where it was sent (MOVED, ASK, a cluster
    // or node not ready); Run sends such a command again where it belongs.
    static bool Redirects(const redisReply* reply);
};

// Sends the request on this connection (after ASKING when `asking`); handles NOSCRIPT
// and WAIT. The reply may be an error, redirections included.
RedisResult RunOnConnection(RedisConnection& connection, const RedisRequest& request, bool asking);

} // namespace leaderboard
