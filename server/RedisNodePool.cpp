/*
 * Lends connections to one server and runs requests on them. Between Acquire and Release a
 * connection belongs to its caller alone, and mutex_ guards just the idle list, so connecting and
 * waiting for replies happen outside the lock. If a request throws, its connection is destroyed
 * instead of going back to the list.
 */
#include "server/RedisNodePool.h"

#include <cstring>

#include "server/ScoreStore.h"

namespace leaderboard {

// ASKING holds for the one command after it, so it is sent again before the fallback. WAIT must
// use the same connection, because it counts the replicas that have that connection's writes.
RedisResult RunOnConnection(RedisConnection& c, const RedisRequest& request, bool asking) {
    if (asking) c.Append({"ASKING"});
    c.Append(request.Command);
    if (asking) c.Next();  // +OK
    RedisResult result;
    result.Reply = c.Next();
    if (!request.NoScriptFallback.empty() && result.Reply->type == REDIS_REPLY_ERROR &&
        std::strncmp(result.Reply->str, "NOSCRIPT", 8) == 0) {
        if (asking) c.Append({"ASKING"});
        c.Append(request.NoScriptFallback);
        if (asking) c.Next();
        result.Reply = c.Next();
    }
    if (request.WaitReplicas > 0 && result.Reply->type != REDIS_REPLY_ERROR) {
        RedisReply acked = c.Command({"WAIT", std::to_string(request.WaitReplicas), std::to_string(RedisRouter::WaitTimeoutMs)});
        result.Replicas = acked->type == REDIS_REPLY_INTEGER ? acked->integer : 0;
    }
    return result;
}

RedisNodePool::RedisNodePool(RedisAddress address) : address_(std::move(address)) {}

std::unique_ptr<RedisConnection> RedisNodePool::Acquire() {
    for (;;) {
        std::unique_ptr<RedisConnection> connection;
        {
            std::lock_guard lock(mutex_);
            if (idle_.empty()) break;
            // Takes the connection released last; a stale one is destroyed as the loop goes round.
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
        if (!connection->Stale()) return connection;
    }
    return std::make_unique<RedisConnection>(address_);
}

void RedisNodePool::Release(std::unique_ptr<RedisConnection> connection) {
    if (!connection || connection->Broken()) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

RedisResult RedisNodePool::Run(const std::string&, const RedisRequest& request) {
    auto connection = Acquire();
    RedisResult result = RunOnConnection(*connection, request, false);
    Release(std::move(connection));
    return result;
}

std::vector<RedisReply> RedisNodePool::RunAll(const std::string&, const std::vector<RedisCommand>& commands) {
    auto connection = Acquire();
    // All commands are queued before the first reply is read, so they share a round trip, and
    // replies[i] answers commands[i].
    for (const auto& command : commands) connection->Append(command);
    std::vector<RedisReply> replies;
    // A broken connection throws here and is dropped with its unread replies.
    for (std::size_t i = 0; i < commands.size(); ++i) replies.push_back(connection->Next());
    Release(std::move(connection));
    return replies;
}

} // namespace leaderboard
