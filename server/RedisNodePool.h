#pragma once
// Pooled connections to one Redis server. A connection that the server closed while it
// sat in the pool (Redis restarted, a failover) is dropped when next taken, so the first
// request after the server is back does not fail on it.
#include <memory>
#include <mutex>
#include <vector>

#include "server/RedisRouter.h"

namespace leaderboard {

class RedisNodePool : public RedisRouter {
public:
    explicit RedisNodePool(RedisAddress address);

    const RedisAddress& Address() const { return address_; }

    // A live pooled connection or a new one; throws StoreUnavailable when none can be made.
    std::unique_ptr<RedisConnection> Acquire();
    // Keeps the connection for the next request unless it broke.
    void Release(std::unique_ptr<RedisConnection> connection);

    RedisResult Run(const std::string& key, const RedisRequest& request) override;
    std::vector<RedisReply> RunAll(const std::string& key, const std::vector<RedisCommand>& commands) override;
    std::optional<RedisAddress> Owner(const std::string&) override { return address_; }

private:
    RedisAddress address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

} // namespace leaderboard
