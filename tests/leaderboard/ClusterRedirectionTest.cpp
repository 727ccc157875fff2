// Redirections of a Redis Cluster followed on the event loop that made the request: a slot
// moved between masters under a stream of requests answers each of them once and right,
// and a slot the cluster does not serve holds up none of the thread's other connections.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardProtocol.h"
#include "server/EventLoop.h"
#include "server/RedisClusterRouter.h"
#include "server/RedisScoreStore.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/RedisCluster.h"

namespace {

using engine::LeaderboardProtocol;
using leaderboard::RedisClusterRouter;
using leaderboard_test::Answer;
using leaderboard_test::ServiceUnderTest;
using nlohmann::json;
using leaderboard::RedisScoreStore;
using leaderboard::RequestNonce;
using leaderboard::StoreAnswer;
using leaderboard::StoreStatus;
using testing_support::RedisCluster;
using Clock = std::chrono::steady_clock;

// Generous bound on any wait below, so a fault fails the test instead of hanging it.
constexpr std::chrono::seconds Bound{60};

// One thread running one event loop, as an I/O thread of the service does.
class LoopThread {
public:
    LoopThread() : work_(loop_.get_executor()), thread_([this] {
        leaderboard::EventLoop::Running running(loop_);
        loop_.run();
    }) {}
    ~LoopThread() {
        work_.reset();
        thread_.join();
    }
    void Post(std::function<void()> work) { boost::asio::post(loop_, std::move(work)); }

private:
    boost::asio::io_context loop_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

RequestNonce freshNonce() {
    static std::atomic<int> next{0};
    RequestNonce nonce;
    nonce.Value = "redirect-" + std::to_string(next++);
    nonce.KeepFor = std::chrono::milliseconds(60000);
    nonce.Timestamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return nonce;
}

// Answers that arrive on the loop, counted per request.
class Answers {
public:
    void Record(int id, const StoreAnswer& answer) {
        std::lock_guard lock(mutex_);
        ++times_[id];
        if (answer.Failure) {
            try {
                std::rethrow_exception(answer.Failure);
            } catch (const std::exception& error) {
                failures_.push_back(error.what());
            }
        } else if (answer.Status != StoreStatus::Ok) {
            failures_.push_back("status " + std::to_string(static_cast<int>(answer.Status)));
        }
        ++answered_;
        changed_.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, Clock::now() + Bound, [&] { return answered_ >= count; });
    }
    int Answered() {
        std::lock_guard lock(mutex_);
        return answered_;
    }
    int TimesAnswered(int id) {
        std::lock_guard lock(mutex_);
        return times_[id];
    }
    std::vector<std::string> Failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, int> times_;
    std::vector<std::string> failures_;
    int answered_ = 0;
};

TEST(ClusterRedirectionTest, ASlotMovedUnderRequestsAnswersEachOnceAndRight) {
    RedisCluster cluster;
    auto store = RedisScoreStore::Cluster(cluster.Seeds());
    const std::string game = "Redirected Game";
    store->CreateGame(game);
    const int slot = RedisClusterRouter::SlotOf(game);
    const int to = cluster.OtherMaster(cluster.MasterOf(slot));
    ASSERT_NE(to, 0);

    constexpr int Total = 4000;
    constexpr int InFlight = 24;
    constexpr int Users = 16;
    Answers answers;
    std::atomic<int> started{0};
    {
        std::function<void()> next;  // outlives the loop, whose last answers call it
        LoopThread loop;
        // Each answer starts the next request, so requests flow the whole time the slot
        // moves; saves raise every user's score by one each time, ranks read it back.
        next = [&] {
            const int id = started++;
            if (id >= Total) return;
            const std::string user = "user" + std::to_string(id % Users);
            if (id % 2 == 0) {
                store->SaveScoreLater(freshNonce(), game, user, id, [&, id](StoreAnswer answer) {
                    // A later save of the same user may overtake it, never an earlier one.
                    if (!answer.Failure && answer.Status == StoreStatus::Ok && answer.Best < id) {
                        answer.Failure = std::make_exception_ptr(std::runtime_error("save kept " + std::to_string(answer.Best)));
                    }
                    answers.Record(id, answer);
                    next();
                });
            } else {
                store->GetRankLater(freshNonce(), game, user, [&, id](StoreAnswer answer) {
                    // Its user's last save started before it and was answered.
                    if (!answer.Failure && answer.Status == StoreStatus::Ok && !answer.Found) {
                        answer.Failure = std::make_exception_ptr(std::runtime_error("rank without a score"));
                    }
                    answers.Record(id, answer);
                    next();
                });
            }
        };
        // The first ranks' users saved before the stream.
        for (int u = 0; u < Users; ++u) store->PutScore(game, "user" + std::to_string(u), -1);
        for (int i = 0; i < InFlight; ++i) loop.Post(next);
        ASSERT_TRUE(answers.WaitFor(Total / 8));
        cluster.MigrateSlot(slot, to);
        const int movedAt = answers.Answered();
        ASSERT_TRUE(answers.WaitFor(Total));
        EXPECT_LT(movedAt, Total) << "the stream ended before the slot had moved";
    }
    EXPECT_EQ(cluster.MasterOf(slot), to);
    EXPECT_EQ(answers.Failures(), std::vector<std::string>{});
    for (int id = 0; id < Total; ++id) ASSERT_EQ(answers.TimesAnswered(id), 1) << "request " << id;
    EXPECT_GT(store->RedirectionsFollowed(), 0u);
}

// The count of an error Redis answered, from INFO errorstats.
long long errorsAnswered(RedisCluster& cluster, int port, const std::string& error) {
    auto info = cluster.Command(port, {"INFO", "errorstats"});
    const std::string text(info->str, info->len);
    const std::string field = "errorstat_" + error + ":count=";
    const auto at = text.find(field);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + field.size());
}

TEST(ClusterRedirectionTest, ASlotNotServedHoldsUpNoOtherConnectionOfTheThread) {
    RedisCluster cluster;
    // Only the slot goes unserved, not the whole cluster.
    for (int port : cluster.Ports()) cluster.Command(port, {"CONFIG", "SET", "cluster-require-full-coverage", "no"});
    auto store = RedisScoreStore::Cluster(cluster.Seeds());
    const std::string waiting = "Unserved Game";
    const int slot = RedisClusterRouter::SlotOf(waiting);
    const int master = cluster.MasterOf(slot);
    std::string other;
    for (int i = 0; other.empty() && i < 100; ++i) {
        const std::string name = "Served Game " + std::to_string(i);
        if (cluster.MasterOf(RedisClusterRouter::SlotOf(name)) != master) other = name;
    }
    ASSERT_FALSE(other.empty());
    for (const auto& game : {waiting, other}) {
        store->CreateGame(game);
        store->PutScore(game, "ann", 42);
    }
    // One thread reads, answers and writes every connection.
    ServiceUnderTest service(store, 1);
    ASSERT_EQ(cluster.Command(master, {"CLUSTER", "DELSLOTS", std::to_string(slot)})->type, REDIS_REPLY_STATUS);
    const long long before = errorsAnswered(cluster, master, "CLUSTERDOWN");

    std::atomic<bool> waitingAnswered{false};
    Answer waitingAnswer;
    std::thread client([&] {
        waitingAnswer = service.Post(LeaderboardProtocol::RankPath, json{{"game", waiting}, {"user", "ann"}});
        waitingAnswered = true;
    });
    // The service is asking again for the unserved slot.
    const auto giveUp = Clock::now() + Bound;
    while (errorsAnswered(cluster, master, "CLUSTERDOWN") < before + 2 && Clock::now() < giveUp) std::this_thread::yield();
    EXPECT_GE(errorsAnswered(cluster, master, "CLUSTERDOWN"), before + 2);
    for (int i = 0; i < 3; ++i) {
        const auto answer = service.Post(LeaderboardProtocol::RankPath, json{{"game", other}, {"user", "ann"}});
        EXPECT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_FALSE(waitingAnswered.load()) << "the other game's ranks waited for the unserved slot";
    }
    // Served again within the request's deadline: answered as if nothing had happened.
    EXPECT_EQ(cluster.Command(master, {"CLUSTER", "ADDSLOTS", std::to_string(slot)})->type, REDIS_REPLY_STATUS);
    client.join();
    EXPECT_EQ(waitingAnswer.status, 200) << waitingAnswer.body.dump();
    EXPECT_EQ(waitingAnswer.body["scores"], (json::array({{{"user", "ann"}, {"score", 42.0}, {"rank", 1}}})));
}

TEST(ClusterRedirectionTest, MastersSendingASlotToEachOtherEndTheRequestAfterBoundedHops) {
    RedisCluster cluster;
    auto store = RedisScoreStore::Cluster(cluster.Seeds());
    // A slot without keys, so its master may hand it over on its own say.
    const std::string game = "Ping Pong Game";
    const int slot = RedisClusterRouter::SlotOf(game);
    const int owner = cluster.MasterOf(slot);
    const int other = cluster.OtherMaster(owner);
    ASSERT_NE(other, 0);
    // Only the owner is told: it sends the slot's commands to the other master, which still
    // sends them back.
    auto otherId = cluster.Command(other, {"CLUSTER", "MYID"});
    ASSERT_EQ(cluster.Command(owner, {"CLUSTER", "SETSLOT", std::to_string(slot), "NODE", std::string(otherId->str, otherId->len)})->type,
              REDIS_REPLY_STATUS);
    const long long before = errorsAnswered(cluster, owner, "MOVED") + errorsAnswered(cluster, other, "MOVED");

    Answers answers;
    {
        LoopThread loop;
        loop.Post([&] { store->GetRankLater(freshNonce(), game, "ann", [&](StoreAnswer a) { answers.Record(0, a); }); });
        ASSERT_TRUE(answers.WaitFor(1));
    }
    const auto failures = answers.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("MOVED"), std::string::npos) << failures[0];
    // The first sending and sixteen hops.
    EXPECT_LE(errorsAnswered(cluster, owner, "MOVED") + errorsAnswered(cluster, other, "MOVED") - before, 17);
}

TEST(ClusterRedirectionTest, ARequestWaitsOutASlotHalfMovedLongerThanTheHopBound) {
    RedisCluster cluster;
    auto store = RedisScoreStore::Cluster(cluster.Seeds());
    const std::string game = "Half Moved Game";
    store->CreateGame(game);
    store->PutScore(game, "ann", 42);
    const int slot = RedisClusterRouter::SlotOf(game);
    const int from = cluster.MasterOf(slot);
    const int to = cluster.OtherMaster(from);
    ASSERT_NE(to, 0);

    Answers answers;
    {
        LoopThread loop;
        cluster.MigrateSlot(slot, to, [&] {
            // Every key is on the new master but the slot is not handed over: the old one
            // answers ASK, the new one TRYAGAIN (the request's nonce hash is not there yet).
            const long long before = errorsAnswered(cluster, from, "ASK");
            RequestNonce nonce = freshNonce();
            nonce.Timestamp += 1000;  // a second no request has used
            loop.Post([&, nonce] { store->GetRankLater(nonce, game, "ann", [&](StoreAnswer a) { answers.Record(0, a); }); });
            const auto giveUp = Clock::now() + Bound;
            while (answers.Answered() == 0 && errorsAnswered(cluster, from, "ASK") < before + 20 && Clock::now() < giveUp) {
                std::this_thread::yield();
            }
            EXPECT_GE(errorsAnswered(cluster, from, "ASK"), before + 20);
            EXPECT_EQ(answers.Answered(), 0) << "given up while the slot was moving";
        });
        ASSERT_TRUE(answers.WaitFor(1));
    }
    EXPECT_EQ(answers.Failures(), std::vector<std::string>{});
    EXPECT_EQ(answers.TimesAnswered(0), 1);
}

} // namespace
