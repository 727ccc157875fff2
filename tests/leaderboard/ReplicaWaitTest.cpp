// Saves confirmed by WAIT (--redis-wait): WAIT holds up whatever follows it on a Redis
// connection, so ranks must never queue behind it, and the saves of one write share one WAIT.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <functional>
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
using leaderboard::RedisScoreStore;
using leaderboard::RequestNonce;
using leaderboard::StoreAnswer;
using leaderboard::StoreStatus;

const std::string Game = "Confirmed Game";

RedisAddress addressOf(int port) {
    RedisAddress address;
    address.Port = port;
    return address;
}

// A nonce seen before is refused as a replay, so each request to a store needs a name of its own.
RequestNonce nonce(const std::string& name) {
    return {"wait-" + name, std::chrono::milliseconds(60'000), 1'900'000'000};
}

TEST(ReplicaWaitTest, ASaveWaitingForAMissingReplicaHoldsBackNoRankOnItsLoop) {
    // No replica at all: the save's WAIT runs its full second and confirms nothing.
    testing_support::RedisServer redis;
    // The 1 is the number of replicas that must confirm a save.
    auto store = std::make_shared<RedisScoreStore>(addressOf(redis.Port()), 1);
    store->CreateGame(Game);
    // These scores put second at rank 2. The later save of 5.0 goes below all three, so that rank
    // holds whether the save has run yet or not.
    store->SaveScores(Game, {{"first", 30.0}, {"second", 20.0}, {"third", 10.0}});

    boost::asio::io_context loop;
    leaderboard::EventLoop::Running mark(loop);
    constexpr int Ranks = 30;
    std::vector<StoreAnswer> ranks;
    // Stays at -1 if the save is never answered, which no count of ranks can equal.
    int ranksBeforeSave = -1;
    std::vector<StoreAnswer> save;
    store->SaveScoreLater(nonce("save"), Game, "fourth", 5.0, [&](StoreAnswer a) {
        // Notes how many ranks were answered by the time the save was. Only the full 30 shows that
        // none of them waited behind it.
        ranksBeforeSave = static_cast<int>(ranks.size());
        save.push_back(std::move(a));
    });
    // Each rank asks the next once answered, so most go out after the save's WAIT has.
    std::function<void()> askRank = [&] {
        // The number of answers so far goes into the nonce. It grows by one before the next
        // request, so no name comes twice.
        store->GetRankLater(nonce("rank" + std::to_string(ranks.size())), Game, "second", [&](StoreAnswer a) {
            ranks.push_back(std::move(a));
            // The function calls itself through a reference to the local variable, which must
            // therefore outlive loop.run().
            if (ranks.size() < Ranks) askRank();
        });
    };
    askRank();
    loop.run();

    ASSERT_EQ(save.size(), 1u);
    EXPECT_TRUE(testing_support::FailedWithStoreUnavailable(save.front())) << "a save no replica confirmed was answered as saved";
    ASSERT_EQ(ranks.size(), static_cast<std::size_t>(Ranks));
    EXPECT_EQ(ranksBeforeSave, Ranks) << "ranks waited for the save's replica";
    for (const StoreAnswer& a : ranks) {
        ASSERT_FALSE(a.Failure);
        ASSERT_EQ(a.Status, StoreStatus::Ok);
        ASSERT_TRUE(a.Found);
        EXPECT_EQ(a.Found->Rank, 2);
    }
}

TEST(ReplicaWaitTest, SavesOfOneWriteAreAllConfirmedAndOnTheReplica) {
    // The replica's first copy goes at once, not after the diskless sync's usual delay.
    testing_support::RedisServer master({"--repl-diskless-sync-delay", "0"});
    testing_support::RedisServer replica({"--replicaof", "127.0.0.1", std::to_string(master.Port())});
    {
        // WAIT itself tells when the replica has caught up: no sleeping.
        leaderboard::RedisConnection control(addressOf(master.Port()));
        // WAIT counts the replicas that have the writes made earlier on its own connection, so
        // each round first writes something on that same connection. With 100 rounds of up to 100
        // ms, a replica that never connects fails the test after about ten seconds.
        long long acked = 0;
        for (int i = 0; i < 100 && acked < 1; ++i) {
            control.Command({"SET", "synced", std::to_string(i)});
            acked = control.Command({"WAIT", "1", "100"})->integer;
        }
        ASSERT_EQ(acked, 1) << "the replica never caught up";
    }
    auto store = std::make_shared<RedisScoreStore>(addressOf(master.Port()), 1);
    store->CreateGame(Game);

    boost::asio::io_context loop;
    leaderboard::EventLoop::Running mark(loop);
    constexpr int Saves = 12;
    std::vector<std::vector<StoreAnswer>> answers(Saves);
    std::vector<StoreAnswer> rank;
    // All the saves are queued before the loop runs, so that they can go out together.
    for (int i = 0; i < Saves; ++i) {
        store->SaveScoreLater(nonce("s" + std::to_string(i)), Game, "user" + std::to_string(i), 100.0 + i,
                              [&answers, i](StoreAnswer a) { answers[static_cast<std::size_t>(i)].push_back(std::move(a)); });
    }
    // A rank asked among the saves must succeed as well. Only its status is checked, because it
    // may run before user0's save has.
    store->GetRankLater(nonce("r"), Game, "user0", [&](StoreAnswer a) { rank.push_back(std::move(a)); });
    loop.run();

    for (int i = 0; i < Saves; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[static_cast<std::size_t>(i)].size(), 1u);
        const StoreAnswer& a = answers[static_cast<std::size_t>(i)].front();
        ASSERT_FALSE(a.Failure);
        ASSERT_EQ(a.Status, StoreStatus::Ok);
        EXPECT_EQ(a.Best, 100.0 + i);
    }
    ASSERT_EQ(rank.size(), 1u);
    ASSERT_FALSE(rank.front().Failure);
    EXPECT_EQ(rank.front().Status, StoreStatus::Ok);
    // Confirmed means the replica has it now, not later.
    leaderboard::RedisConnection onReplica(addressOf(replica.Port()));
    for (int i = 0; i < Saves; ++i) {
        auto score = onReplica.Command({"ZSCORE", store->ScoresKey(Game), "user" + std::to_string(i)});
        // A member the replica lacks gives a nil reply, which has no text. This check has to stop
        // the test before the string is read.
        ASSERT_EQ(score->type, REDIS_REPLY_STRING) << i;
        EXPECT_EQ(std::stod(std::string(score->str, score->len)), 100.0 + i);
    }
}

TEST(ReplicaWaitTest, TrailedCommandsOfOneWriteShareOneTrailerAndEachGetsItsOwnReply) {
    testing_support::RedisServer redis;
    boost::asio::io_context loop;
    auto pipeline = std::make_shared<RedisPipeline>(loop, addressOf(redis.Port()));
    // Redis counts from 1 here, so -1 is left only where a command or its trailer brought no
    // reply.
    struct Seen {
        long long own = -1, trailer = -1;
        int calls = 0;
    };
    std::vector<Seen> seen(7);
    // Makes the callback for one slot. The index is copied, since the callback runs long after the
    // loop that made it has moved on.
    auto record = [&seen](std::size_t i) {
        return [&seen, i](RedisPipeline::Outcome own, const RedisPipeline::Outcome& trailer) {
            ++seen[i].calls;
            if (own.Failed == RedisPipeline::Failure::None) seen[i].own = own.Reply->integer;
            if (trailer.Failed == RedisPipeline::Failure::None) seen[i].trailer = trailer.Reply->integer;
        };
    };
    // A counter as the trailer shows how often it ran: its reply is 1 for the first write and 2
    // for the second.
    const leaderboard::RedisCommand trailer = {"INCR", "trailers"};
    for (std::size_t i = 0; i < 5; ++i) pipeline->SendTrailed({"INCR", "counter"}, trailer, record(i));
    std::vector<RedisPipeline::Outcome> plain;
    // An ordinary command between trailed ones must get its own reply and not the trailer's.
    pipeline->Send({"INCR", "plain"}, [&plain](RedisPipeline::Outcome o) { plain.push_back(std::move(o)); });
    loop.run();
    // A later write has a trailer of its own.
    pipeline->SendTrailed({"INCR", "counter"}, trailer, record(5));
    pipeline->SendTrailed({"INCR", "counter"}, trailer, record(6));
    // A run that ended for lack of work leaves the loop stopped. Without the restart, the next run
    // would return at once and answer nothing.
    loop.restart();
    loop.run();

    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].calls, 1);
        // The counter goes up by one per command in the order sent, so slot 0 gets 1 and slot 6
        // gets 7. Replies handed to the wrong slot would show.
        EXPECT_EQ(seen[i].own, static_cast<long long>(i) + 1);
        // Slots 0 to 4 share the first trailer, and 5 and 6 the second. One trailer per command
        // would give 1 to 5 in the first write alone.
        EXPECT_EQ(seen[i].trailer, i < 5 ? 1 : 2);
    }
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain.front().Failed, RedisPipeline::Failure::None);
    EXPECT_EQ(plain.front().Reply->integer, 1);
}

TEST(ReplicaWaitTest, TrailedCommandsAnswerOnceEachWhenRedisCannotBeReached) {
    // Nothing listens on a port just found free, so connecting fails.
    const int port = testing_support::FreeLoopbackPort();
    boost::asio::io_context loop;
    auto pipeline = std::make_shared<RedisPipeline>(loop, addressOf(port));
    std::vector<int> calls(3, 0);
    std::vector<RedisPipeline::Failure> own(3), trailer(3);
    for (std::size_t i = 0; i < 3; ++i) {
        // The trailer never runs here, but each callback must still receive an outcome for it
        // beside the command's own.
        pipeline->SendTrailed({"INCR", "counter"}, {"WAIT", "1", "1000"},
                              [&, i](RedisPipeline::Outcome o, const RedisPipeline::Outcome& t) {
                                  ++calls[i];
                                  own[i] = o.Failed;
                                  trailer[i] = t.Failed;
                              });
    }
    loop.run();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], 1);
        // NotSent, as opposed to Lost, means the command never left this side, so it cannot have
        // run.
        EXPECT_EQ(own[i], RedisPipeline::Failure::NotSent);
        EXPECT_EQ(trailer[i], RedisPipeline::Failure::NotSent);
    }
}

} // namespace
