#pragma once
// One synchronous connection to Redis, with its replies owned by smart pointers.
#include <hiredis/hiredis.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

namespace leaderboard {

struct RedisAddress {
    std::string Host = "127.0.0.1";
    int Port = 6379;
    int Database = 0;
    std::string Password;  // empty: no AUTH
    std::string KeyPrefix = "lb";
    // How long one command may wait for its answer; a request is sent again after it (see
    // RedisScoreStore) until RequestDeadline has passed since its first sending.
    std::chrono::milliseconds ReadTimeout{2000};
    std::chrono::milliseconds RequestDeadline{8000};

    // redis://host[:port][/db]; false when the text is not such an address.
    static bool Parse(const std::string& url, RedisAddress& out);
};

struct RedisReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyDeleter>;
using RedisCommand = std::vector<std::string>;

// Redis did not answer within the read time-out: it may be busy (a slot being migrated, a
// slow command) rather than gone, and the command may still run.
class RedisTimedOut : public StoreUnavailable {
public:
    using StoreUnavailable::StoreUnavailable;
};

class RedisConnection {
public:
    // Connects, authenticates and selects the database; throws StoreUnavailable.
    explicit RedisConnection(const RedisAddress& address);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // After an I/O failure the connection is of no further use.
    bool Broken() const { return broken_; }
    // An idle connection with something to read has been closed by the server (a restart,
    // a failover) or is out of step; either way it must not carry a request.
    bool Stale() const;

    RedisReply Command(const RedisCommand& command);
    // Queues a command without waiting; Next() reads the replies in order.
    void Append(const RedisCommand& command);
    RedisReply Next();

private:
    RedisReply check(redisReply* reply);

    redisContext* context_ = nullptr;
    bool broken_ = false;
};

} // namespace leaderboard
