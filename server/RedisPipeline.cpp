#include "server/RedisPipeline.h"

#include "server/ScoreStore.h"

namespace leaderboard {

RedisPipeline::RedisPipeline(RedisAddress address, int lanes) : address_(std::move(address)) {
    if (lanes < 1) lanes = 1;
    for (int i = 0; i < lanes; ++i) {
        auto lane = std::make_unique<Lane>();
        lane->connection = std::make_unique<RedisConnection>(address_);
        lanes_.push_back(std::move(lane));
    }
    for (auto& lane : lanes_) {
        Lane* raw = lane.get();
        raw->thread = std::thread([this, raw] { serve(*raw); });
    }
}

RedisPipeline::~RedisPipeline() {
    for (auto& lane : lanes_) {
        {
            std::lock_guard lock(lane->mutex);
            lane->stopping = true;
        }
        lane->wake.notify_all();
    }
    for (auto& lane : lanes_) {
        if (lane->thread.joinable()) lane->thread.join();
    }
}

std::vector<RedisReply> RedisPipeline::Run(std::vector<RedisCommand> commands) {
    Request request;
    request.commands = std::move(commands);
    Lane* lane;
    {
        std::lock_guard lock(pickMutex_);
        lane = lanes_[nextLane_].get();
        nextLane_ = (nextLane_ + 1) % lanes_.size();
    }
    {
        std::lock_guard lock(lane->mutex);
        if (lane->stopping) throw StoreUnavailable("The Redis connection is closing");
        lane->waiting.push_back(&request);
    }
    lane->wake.notify_one();
    request.ready.acquire();
    if (!request.error.empty()) throw StoreUnavailable(request.error);
    return std::move(request.replies);
}

void RedisPipeline::serve(Lane& lane) {
    for (;;) {
        std::deque<Request*> batch;
        {
            std::unique_lock lock(lane.mutex);
            lane.wake.wait(lock, [&] { return lane.stopping || !lane.waiting.empty(); });
            if (lane.waiting.empty()) return;  // stopping, and nobody is left waiting
            batch.swap(lane.waiting);
        }
        sendBatch(lane, batch);
    }
}

void RedisPipeline::sendBatch(Lane& lane, std::deque<Request*>& batch) {
    auto failFrom = [&](std::size_t first, const std::string& error) {
        for (std::size_t i = first; i < batch.size(); ++i) {
            batch[i]->replies.clear();
            batch[i]->error = error;
            batch[i]->ready.release();
        }
    };
    try {
        if (!lane.connection || lane.connection->Broken()) {
            lane.connection.reset();
            lane.connection = std::make_unique<RedisConnection>(address_);
        }
    } catch (const StoreUnavailable& error) {
        failFrom(0, error.what());
        return;
    }
    RedisConnection& connection = *lane.connection;
    std::size_t answered = 0;
    try {
        for (Request* request : batch) {
            for (const auto& command : request->commands) connection.Append(command);
        }
        for (Request* request : batch) {
            for (std::size_t i = 0; i < request->commands.size(); ++i) request->replies.push_back(connection.Next());
            request->ready.release();
            ++answered;
        }
    } catch (const StoreUnavailable& error) {
        failFrom(answered, error.what());
    }
}

} // namespace leaderboard
