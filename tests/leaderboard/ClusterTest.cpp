// The service on a Redis Cluster of three masters with one replica each: answers equal an
// independent count over games on every master, a slot moved during a run keeps every
// answer right, and a master killed under saves loses no save that was confirmed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardProtocol.h"
#include "server/RedisClusterRouter.h"
#include "server/RedisScoreStore.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/RedisCluster.h"

namespace {

using engine::LeaderboardProtocol;
using leaderboard::RedisClusterRouter;
using leaderboard::RedisScoreStore;
using leaderboard_test::ServiceUnderTest;
using nlohmann::json;
using testing_support::RedisCluster;
using Clock = std::chrono::steady_clock;

// Checks how names map to cluster slots, then drives the service over HTTP against a live Redis
// Cluster and compares its answers with a model kept in the test. Worker threads save scores under
// user names of their own, so each can predict the best score the service must report without
// asking the others. They merge their models under a mutex, and once they have joined, the ranks
// are read back and compared. The later tests disturb the cluster in the middle of such a run,
// first by moving a slot, then by killing a master.
TEST(RedisClusterRouterTest, SlotsAreTheCrc16OfTheHashTag) {
    EXPECT_EQ(RedisClusterRouter::Crc16("123456789"), 0x31C3);
    // 0x31C3 is 12739, already below 16384, so the mask leaves it as it is.
    EXPECT_EQ(RedisClusterRouter::SlotOf("123456789"), 0x31C3 & 16383);
    // Only the hash tag counts, so a game's keys share a slot.
    EXPECT_EQ(RedisClusterRouter::SlotOf("lb:{Two Color Sphere}:scores"), RedisClusterRouter::SlotOf("Two Color Sphere"));
    EXPECT_EQ(RedisClusterRouter::SlotOf("lb:{Two Color Sphere}:nonce:ab"),
              RedisClusterRouter::SlotOf("lb:{Two Color Sphere}:game"));
    // An empty tag is no tag; the first '}' after the first '{' ends it.
    EXPECT_EQ(RedisClusterRouter::SlotOf("a{}b"), RedisClusterRouter::Crc16("a{}b") & 16383);
    // The tag is "a": the second closing brace comes too late to count.
    EXPECT_EQ(RedisClusterRouter::SlotOf("x{a}b}"), RedisClusterRouter::SlotOf("a"));
    // Without a closing brace there is no tag, and the whole name is hashed.
    EXPECT_EQ(RedisClusterRouter::SlotOf("{a"), RedisClusterRouter::Crc16("{a") & 16383);
}

// Names of games whose slots lie on every master (at least `perMaster` each).
std::vector<std::string> gamesOnEveryMaster(RedisCluster& cluster, int perMaster) {
    std::map<int, int> onMaster;
    std::vector<std::string> games;
    for (int i = 0; i < 200; ++i) {
        std::string name = "Cluster Game " + std::to_string(i);
        int master = cluster.MasterOf(RedisClusterRouter::SlotOf(name));
        // Caps each master at perMaster games, so a master that owns many of the slots does not
        // crowd the list. With perMaster 2 and three masters, six games at most come back.
        if (onMaster[master] >= perMaster) continue;
        ++onMaster[master];
        games.push_back(name);
    }
    // Fails the calling test if the 200 names left a master without a game, since the callers
    // count on touching all three.
    EXPECT_EQ(onMaster.size(), 3u);
    return games;
}

class ClusterTest : public ::testing::Test {
protected:
    // Returns the HTTP status and writes the kept score only on 200, so a caller's starting value
    // of -1 survives a failed save and cannot be taken for a real score.
    int save(ServiceUnderTest& service, const std::string& game, const std::string& user, double score,
             double* kept = nullptr) {
        auto answer = service.Post(LeaderboardProtocol::SavePath, json{{"game", game}, {"user", user}, {"score", score}});
        if (kept && answer.status == 200) *kept = answer.body["score"].get<double>();
        return answer.status;
    }

    // Every user's rank and score, and the top ten, against a count made here.
    void expectAnswersMatch(ServiceUnderTest& service, const std::map<std::string, std::map<std::string, double>>& expected) {
        for (const auto& [game, users] : expected) {
            SCOPED_TRACE(game);
            for (const auto& [user, score] : users) {
                long long higher = 0;
                // Only strictly higher scores count, so equal scores share a rank: with 50, 40, 40
                // and 30 the ranks are 1, 2, 2 and 4.
                for (const auto& [other, theirs] : users) higher += theirs > score ? 1 : 0;
                auto answer = service.Post(LeaderboardProtocol::RankPath, json{{"game", game}, {"user", user}});
                ASSERT_EQ(answer.status, 200);
                EXPECT_EQ(answer.body["scores"], (json::array({{{"user", user}, {"score", score}, {"rank", higher + 1}}})));
            }
            std::vector<double> scores;
            for (const auto& entry : users) scores.push_back(entry.second);
            // Sorting through reverse iterators puts the highest score first, the order the top
            // list must have.
            std::sort(scores.rbegin(), scores.rend());
            auto top = service.Post(LeaderboardProtocol::TopPath, json{{"game", game}, {"count", 10}});
            ASSERT_EQ(top.status, 200);
            ASSERT_EQ(top.body["scores"].size(), std::min<std::size_t>(10, scores.size()));
            for (std::size_t i = 0; i < top.body["scores"].size(); ++i) {
                EXPECT_EQ(top.body["scores"][i]["score"].get<double>(), scores[i]);
                // The first position holding the same score gives the shared rank. For 50, 40, 40
                // the third entry finds position 1 and expects rank 2. User names are not
                // compared, so the order among ties is left open.
                const auto firstEqual = std::find(scores.begin(), scores.end(), scores[i]) - scores.begin();
                EXPECT_EQ(top.body["scores"][i]["rank"].get<long long>(), firstEqual + 1);
            }
        }
    }
};

TEST_F(ClusterTest, RandomSavesOverEveryMasterEqualAnIndependentCount) {
    RedisCluster cluster;
    // One node named: the service learns the others.
    auto store = RedisScoreStore::Cluster({cluster.Seeds().front()});
    ServiceUnderTest service(store, 8);
    const std::vector<std::string> games = gamesOnEveryMaster(cluster, 2);
    for (const auto& game : games) store->CreateGame(game);

    constexpr int Threads = 8;
    constexpr int SavesPerThread = 120;
    std::map<std::string, std::map<std::string, double>> expected;
    std::mutex mutex;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            // A fixed seed per thread repeats the same games, users and scores on each run; only
            // the interleaving differs.
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::map<std::pair<std::string, std::string>, double> mine;
            for (int i = 0; i < SavesPerThread; ++i) {
                const std::string& game = games[random() % games.size()];
                // The thread number in the name keeps threads off each other's users. Without it a
                // save by another thread could raise the kept score and break the comparison
                // below.
                const std::string user = "t" + std::to_string(t) + "u" + std::to_string(random() % 12);
                const double score = static_cast<double>(random() % 500);
                double kept = -1;
                // Starts at -1, below the lowest score of 0, so the first save sets the best.
                double& best = mine.try_emplace({game, user}, -1.0).first->second;
                best = std::max(best, score);
                // The service must answer with the best so far, not the score just sent: after
                // 300, a save of 120 still has to return 300.
                if (save(service, game, user, score, &kept) != 200 || kept != best) ++failures;
            }
            std::lock_guard lock(mutex);
            for (const auto& [key, best] : mine) expected[key.first][key.second] = best;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    expectAnswersMatch(service, expected);
}

TEST_F(ClusterTest, ASlotMovedDuringARunKeepsEveryAnswerRight) {
    RedisCluster cluster;
    auto store = RedisScoreStore::Cluster(cluster.Seeds());
    ServiceUnderTest service(store, 8);
    const std::string game = "Moving Game";
    store->CreateGame(game);
    const int slot = RedisClusterRouter::SlotOf(game);
    const int from = cluster.MasterOf(slot);
    const int to = cluster.OtherMaster(from);
    // Checked before any thread starts, as returning from here with running threads would end the
    // program.
    ASSERT_NE(to, 0);

    constexpr int Threads = 6;
    constexpr int OpsPerThread = 150;
    std::atomic<int> done{0};
    std::atomic<int> wrong{0};
    std::map<std::string, std::map<std::string, double>> expected;
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(100 + t));
            std::map<std::string, double> mine;
            // The count goes up in the loop header, so rank reads that leave through continue are
            // counted as well.
            for (int i = 0; i < OpsPerThread; ++i, ++done) {
                const std::string user = "m" + std::to_string(t) + "u" + std::to_string(random() % 8);
                // Every third operation reads a rank back, but only for a user this thread has
                // already saved; otherwise it falls through to another save.
                if (i % 3 == 2 && mine.count(user)) {
                    auto answer = service.Post(LeaderboardProtocol::RankPath, json{{"game", game}, {"user", user}});
                    if (answer.status != 200 || answer.body["scores"].size() != 1 ||
                        answer.body["scores"][0]["score"].get<double>() != mine[user]) {
                        ++wrong;
                    }
                    continue;
                }
                const double score = static_cast<double>(random() % 1000);
                double& best = mine.try_emplace(user, -1.0).first->second;
                best = std::max(best, score);
                double kept = -1;
                if (save(service, game, user, score, &kept) != 200 || kept != best) ++wrong;
            }
            std::lock_guard lock(mutex);
            for (const auto& [user, best] : mine) expected[game][user] = best;
        });
    }
    // Move the slot once the run is well under way; the requests go on meanwhile.
    while (done.load() < Threads * OpsPerThread / 4) std::this_thread::yield();
    bool askedForGame = false;
    std::size_t listedWhileMoving = 0;
    // Runs on the test's own thread while the workers keep sending. The results are stored in
    // locals and judged after the move is over.
    cluster.MigrateSlot(slot, to, [&] {
        // The keys are on the new master, the slot still with the old one: single-key
        // commands are sent on with ASK.
        askedForGame = store->HasGame(game);
        listedWhileMoving = store->ListTop(game, 5).size();
    });
    // Read as soon as the move returns: a count below 900, all operations of the six threads,
    // shows that requests were still outstanding when the slot had changed hands.
    const int movedAt = done.load();
    EXPECT_TRUE(askedForGame);
    EXPECT_EQ(listedWhileMoving, 5u);
    for (auto& thread : threads) thread.join();
    EXPECT_LT(movedAt, Threads * OpsPerThread) << "the run ended before the slot had moved";
    EXPECT_EQ(cluster.MasterOf(slot), to);
    EXPECT_EQ(wrong.load(), 0);
    expectAnswersMatch(service, expected);
}

TEST_F(ClusterTest, AMasterKilledUnderSavesLosesNoConfirmedSaveWithRedisWait) {
    RedisCluster cluster(1000);
    auto store = RedisScoreStore::Cluster(cluster.Seeds(), 1);
    ServiceUnderTest service(store, 16);
    const std::vector<std::string> games = gamesOnEveryMaster(cluster, 1);
    for (const auto& game : games) store->CreateGame(game);
    // The master holding the first game is the one to die, so saves to that game are the ones put
    // at risk, while the other games measure whether the rest of the service carries on.
    const int victim = cluster.MasterOf(RedisClusterRouter::SlotOf(games.front()));

    struct Confirmed {
        std::string game, user;
        double score;
    };
    std::vector<Confirmed> confirmed;
    std::mutex mutex;
    std::atomic<bool> killed{false};
    std::atomic<int> beforeKill{0};
    std::atomic<int> afterKill{0};  // confirmed on the masters left alive
    constexpr int Threads = 6;
    // Ends the workers and the wait for the kill after 40 seconds, so a stalled cluster fails the
    // expectations instead of hanging the test.
    const auto bound = Clock::now() + std::chrono::seconds(40);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; Clock::now() < bound && afterKill.load() < 60; ++i) {
                const std::string& game = games[static_cast<std::size_t>(i) % games.size()];
                const std::string user = "k" + std::to_string(t) + "u" + std::to_string(i % 10);
                const double score = static_cast<double>(i);  // rising, so each save raises the best
                // Read before the save is sent, so a save already under way when the master dies
                // counts as before the kill, and afterKill holds only saves begun after it.
                const bool wasKilled = killed.load();
                // A save without a 200 promises nothing and is not recorded, though it may still
                // have been stored.
                if (save(service, game, user, score) != 200) continue;
                std::lock_guard lock(mutex);
                confirmed.push_back({game, user, score});
                if (!wasKilled) ++beforeKill;
                else if (game != games.front()) ++afterKill;
            }
        });
    }
    while (beforeKill.load() < 150 && Clock::now() < bound) std::this_thread::yield();
    cluster.Kill(victim);
    // Set after the kill, not before, or saves finished while the victim was still alive could
    // count towards afterKill.
    killed = true;
    for (auto& thread : threads) thread.join();
    EXPECT_GE(afterKill.load(), 60) << "saves on the other masters stopped after the kill";

    // The victim's replica takes over; every confirmed save is there.
    ASSERT_TRUE(cluster.WaitUntilOk());
    // The slot must have a new owner; otherwise the ranks below could come from the victim itself
    // and prove nothing about the takeover.
    EXPECT_NE(cluster.MasterOf(RedisClusterRouter::SlotOf(games.front())), victim);
    std::map<std::pair<std::string, std::string>, double> best;
    for (const auto& c : confirmed) {
        double& b = best.try_emplace({c.game, c.user}, -1.0).first->second;
        b = std::max(b, c.score);
    }
    for (const auto& [key, score] : best) {
        SCOPED_TRACE(key.first + " " + key.second);
        auto answer = service.Post(LeaderboardProtocol::RankPath, json{{"game", key.first}, {"user", key.second}});
        ASSERT_EQ(answer.status, 200);
        ASSERT_EQ(answer.body["scores"].size(), 1u);
        // At least, not equal: an unconfirmed save may have been stored too and raised the score
        // above the best confirmed one.
        EXPECT_GE(answer.body["scores"][0]["score"].get<double>(), score);
    }
}

} // namespace
