// Requests answered on an event loop share one Redis connection per loop: replies must
// reach the request that asked, and a connection that goes mid-pipeline must answer every
// request still waiting exactly once, without sending again what may have run.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/EventLoop.h"
#include "server/RedisConnection.h"
#include "server/RedisPipeline.h"
#include "server/RedisScoreStore.h"
#include "tests/leaderboard/StoreAnswerChecks.h"
#include "tests/support/RedisServer.h"

namespace {

using leaderboard::RedisAddress;
using leaderboard::RedisPipeline;
using leaderboard::RequestNonce;
using leaderboard::StoreAnswer;
using leaderboard::StoreStatus;

const std::string Game = "Pipelined Game";

RedisAddress addressOf(const testing_support::RedisServer& redis) {
    RedisAddress address;
    address.Port = redis.Port();
    return address;
}

RequestNonce nonce(int n) {
    return {"pipelined-" + std::to_string(n), std::chrono::milliseconds(60'000), 1'900'000'000};
}

TEST(RedisPipelineTest, RepliesOfOneTurnsRequestsReachTheirOwnRequests) {
    testing_support::RedisServer redis;
    auto store = std::make_shared<leaderboard::RedisScoreStore>(addressOf(redis));
    store->CreateGame(Game);
    constexpr int Users = 40;
    std::vector<std::pair<std::string, double>> scores;
    for (int i = 0; i < Users; ++i) scores.push_back({"user" + std::to_string(i), 1000.0 + i});
    store->SaveScores(Game, scores);

    boost::asio::io_context loop;
    leaderboard::EventLoop::Running mark(loop);
    std::map<int, std::vector<StoreAnswer>> answers;
    // All asked before the loop runs: one write carries them, their replies come back together.
    for (int i = 0; i < Users; ++i) {
        if (i % 3 == 0) {
            store->SaveScoreLater(nonce(i), Game, "user" + std::to_string(i), 5000.0 + i,
                                  [&answers, i](StoreAnswer a) { answers[i].push_back(std::move(a)); });
        } else {
            store->GetRankLater(nonce(i), Game, "user" + std::to_string(i),
                                [&answers, i](StoreAnswer a) { answers[i].push_back(std::move(a)); });
        }
    }
    EXPECT_TRUE(answers.empty()) << "answered before the loop ran: the thread waited on Redis";
    loop.run();
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(Users));
    const int saves = (Users + 2) / 3;
    for (int i = 0; i < Users; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[i].size(), 1u);
        const StoreAnswer& a = answers[i].front();
        ASSERT_FALSE(a.Failure);
        ASSERT_EQ(a.Status, StoreStatus::Ok);
        if (i % 3 == 0) {
            EXPECT_EQ(a.Best, 5000.0 + i);
        } else {
            ASSERT_TRUE(a.Found);
            EXPECT_EQ(a.Found->User, "user" + std::to_string(i));
            // The saved users may have gone above, or not yet, depending on order within Redis.
            EXPECT_GE(a.Found->Rank, Users - i);
            EXPECT_LE(a.Found->Rank, Users - i + saves);
        }
    }
    // A nonce used in that pipeline is refused as a replay on the next.
    std::vector<StoreAnswer> replay;
    store->GetRankLater(nonce(1), Game, "user1", [&](StoreAnswer a) { replay.push_back(std::move(a)); });
    loop.restart();
    loop.run();
    ASSERT_EQ(replay.size(), 1u);
    EXPECT_EQ(replay.front().Status, StoreStatus::Replayed);
}

TEST(RedisPipelineTest, AConnectionClosedMidPipelineAnswersEveryWaitingCommandOnceAndSendsNoneAgain) {
    testing_support::RedisServer redis;
    boost::asio::io_context loop;
    auto pipeline = std::make_shared<RedisPipeline>(loop, addressOf(redis));
    std::vector<std::vector<RedisPipeline::Outcome>> outcomes(5);
    auto record = [&outcomes](std::size_t i) {
        return [&outcomes, i](RedisPipeline::Outcome o) { outcomes[i].push_back(std::move(o)); };
    };
    // One write: Redis answers the first two, then closes before the rest.
    pipeline->Send({"INCR", "counter"}, record(0));
    pipeline->Send({"QUIT"}, record(1));
    pipeline->Send({"INCR", "counter"}, record(2));
    pipeline->Send({"INCR", "counter"}, record(3));
    loop.run();
    for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(outcomes[i].size(), 1u) << i;
    ASSERT_EQ(outcomes[0][0].Failed, RedisPipeline::Failure::None);
    EXPECT_EQ(outcomes[0][0].Reply->integer, 1);
    EXPECT_EQ(outcomes[1][0].Failed, RedisPipeline::Failure::None);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(outcomes[i][0].Failed, RedisPipeline::Failure::Lost) << i;
        EXPECT_FALSE(outcomes[i][0].Reply) << i;
    }
    // The next command connects again; what was lost never ran and was not sent again.
    pipeline->Send({"INCR", "counter"}, record(4));
    loop.restart();
    loop.run();
    ASSERT_EQ(outcomes[4].size(), 1u);
    ASSERT_EQ(outcomes[4][0].Failed, RedisPipeline::Failure::None);
    EXPECT_EQ(outcomes[4][0].Reply->integer, 2);
}

TEST(RedisPipelineTest, RedisGoneWithRequestsInFlightAnswersEachOnceAndServesAgainOnceBack) {
    testing_support::RedisServer redis;
    auto store = std::make_shared<leaderboard::RedisScoreStore>(addressOf(redis));
    store->CreateGame(Game);
    boost::asio::io_context loop;
    leaderboard::EventLoop::Running mark(loop);
    constexpr int Requests = 24;
    std::vector<std::vector<StoreAnswer>> answers(Requests * 2);
    auto ask = [&](int first) {
        for (int i = first; i < first + Requests; ++i) {
            store->SaveScoreLater(nonce(i), Game, "user" + std::to_string(i), 100.0 + i,
                                  [&answers, i](StoreAnswer a) { answers[static_cast<std::size_t>(i)].push_back(std::move(a)); });
        }
    };
    {
        // Redis holds the commands it has read, so they wait on the connection when it dies.
        leaderboard::RedisConnection control(addressOf(redis));
        ASSERT_EQ(control.Command({"CLIENT", "PAUSE", "60000", "ALL"})->type, REDIS_REPLY_STATUS);
    }
    ask(0);
    loop.poll();  // the commands go out
    redis.Kill();
    loop.restart();
    loop.run();
    for (int i = 0; i < Requests; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[static_cast<std::size_t>(i)].size(), 1u);
        EXPECT_TRUE(testing_support::FailedWithStoreUnavailable(answers[static_cast<std::size_t>(i)].front()));
    }
    redis.Restart();
    store->CreateGame(Game);
    ask(Requests);
    loop.restart();
    loop.run();
    for (int i = Requests; i < 2 * Requests; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[static_cast<std::size_t>(i)].size(), 1u);
        const StoreAnswer& a = answers[static_cast<std::size_t>(i)].front();
        ASSERT_FALSE(a.Failure);
        EXPECT_EQ(a.Status, StoreStatus::Ok);
        EXPECT_EQ(a.Best, 100.0 + i);
    }
}

} // namespace
