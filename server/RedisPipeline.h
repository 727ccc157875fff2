#pragma once
// Shares a few Redis connections among all request threads. Commands that threads submit
// while a lane is busy are sent together in its next round trip, so Redis reads and
// writes once per batch instead of once per request.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "server/RedisConnection.h"

namespace leaderboard {

class RedisPipeline {
public:
    // Connects every lane once to check Redis is there; throws StoreUnavailable.
    RedisPipeline(RedisAddress address, int lanes);
    ~RedisPipeline();
    RedisPipeline(const RedisPipeline&) = delete;
    RedisPipeline& operator=(const RedisPipeline&) = delete;

    // Sends the commands back to back and returns their replies in order. Throws
    // StoreUnavailable when Redis cannot be reached or the connection fails.
    std::vector<RedisReply> Run(std::vector<RedisCommand> commands);

private:
    struct Request {
        std::vector<RedisCommand> commands;
        std::vector<RedisReply> replies;
        std::string error;
        std::binary_semaphore ready{0};
    };
    struct Lane {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Request*> waiting;
        bool stopping = false;
        std::unique_ptr<RedisConnection> connection;
        std::thread thread;
    };

    void serve(Lane& lane);
    void sendBatch(Lane& lane, std::deque<Request*>& batch);

    RedisAddress address_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::mutex pickMutex_;
    std::size_t nextLane_ = 0;
};

} // namespace leaderboard
