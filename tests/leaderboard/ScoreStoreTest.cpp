// Both storage backends keep the same rules: the highest score wins, a rank is 1 + the
// number of strictly higher scores, and the top list is best first with shared ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <fstream>
#include <latch>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/RedisScoreStore.h"
#include "server/SphereGames.h"
#include "server/SqliteScoreStore.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using leaderboard::RankedScore;
using leaderboard::RequestNonce;
using leaderboard::StoreStatus;
using leaderboard_test::Backend;
using leaderboard_test::StoreUnderTest;

// Each call makes a new nonce that is remembered for 60 seconds, so a request in these tests is a
// replay only where a test passes the same object twice. The third member, the timestamp, keeps
// its default here; the Redis key test sets it itself.
RequestNonce freshNonce() {
    return {engine::LeaderboardSignature::NewNonce(), std::chrono::milliseconds(60000)};
}

// Every TEST_P body runs once per backend, on a store built from the parameter. The helpers check
// the status with EXPECT because ASSERT expands to a plain return, which does not compile in a
// function that returns a value.
class ScoreStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // The game must exist before any helper runs, since a store answers UnknownGame for a game
    // that was never created.
    void SetUp() override { store.Store().CreateGame(Game); }

    // Returns the score the store keeps after the save, which is not always the one passed in:
    // saving 400 after 500 returns 500.
    double save(const std::string& user, double score) {
        double best = 0;
        EXPECT_EQ(store.Store().SaveScore(freshNonce(), Game, user, score, best), StoreStatus::Ok);
        return best;
    }
    // A user without a score is still answered Ok, with an empty optional. Callers therefore check
    // the optional before they read it.
    std::optional<RankedScore> rank(const std::string& user) {
        std::optional<RankedScore> found;
        EXPECT_EQ(store.Store().GetRank(freshNonce(), Game, user, found), StoreStatus::Ok);
        return found;
    }
    std::vector<RankedScore> top(int count) {
        std::vector<RankedScore> list;
        EXPECT_EQ(store.Store().GetTop(freshNonce(), Game, count, list), StoreStatus::Ok);
        return list;
    }

    static constexpr const char* Game = "Test Game";
    StoreUnderTest store{GetParam()};
};

TEST_P(ScoreStoreTest, UserKeepsTheHighestScore) {
    EXPECT_EQ(save("ann", 500.0), 500.0);
    // A lower or an equal score is not an error: the save is answered Ok and reports the 500
    // already kept.
    EXPECT_EQ(save("ann", 400.0), 500.0);
    EXPECT_EQ(save("ann", 500.0), 500.0);
    // 0.6875 is 11/16, so this score is exact in binary and the plain equality checks hold without
    // a tolerance.
    EXPECT_EQ(save("ann", 599987.6875), 599987.6875);
    auto found = rank("ann");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Score, 599987.6875);
    EXPECT_EQ(found->Rank, 1);
}

TEST_P(ScoreStoreTest, RankCountsOnlyStrictlyHigherScoresAndTopSharesRanks) {
    save("a", 30);
    save("b", 20);
    save("c", 20);
    save("d", 10);
    save("e", -5);
    save("f", 0.0);
    // Negative zero compares equal to zero, so f and g must tie. A backend that ordered scores by
    // their bits or their text would split them.
    save("g", -0.0);
    // Worked ranks: d has 30, 20 and 20 above it, so 1 + 3 = 4. The two zeros have four scores
    // above them and share 5, and e has six above it, which gives 7.
    const std::map<std::string, long long> expected = {
        {"a", 1}, {"b", 2}, {"c", 2}, {"d", 4}, {"f", 5}, {"g", 5}, {"e", 7}};
    for (const auto& [user, r] : expected) {
        SCOPED_TRACE(user);
        auto found = rank(user);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Rank, r);
    }
    // Someone without a score gets no rank at all, not the one after the last.
    EXPECT_FALSE(rank("nobody"));

    auto list = top(4);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].User, "a");
    EXPECT_EQ(list[0].Rank, 1);
    // Equal scores: same rank, ordered by name descending in both backends.
    EXPECT_EQ(list[1].User, "c");
    EXPECT_EQ(list[2].User, "b");
    EXPECT_EQ(list[1].Rank, 2);
    EXPECT_EQ(list[2].Rank, 2);
    // Two users share rank 2, so the next rank is 4 and 3 is skipped, just as GetRank counts it.
    EXPECT_EQ(list[3].User, "d");
    EXPECT_EQ(list[3].Rank, 4);
    // A count above the number of scores is no error; the list simply ends after all seven.
    EXPECT_EQ(top(100).size(), 7u);
}

TEST_P(ScoreStoreTest, RanksAgreeWithCountingAfterManyRandomSaves) {
    // Scores crowd into a narrow band, as real times do, with many ties and improvements.
    std::mt19937 random(7);
    // 1500 saves over 300 users give about five saves a user, and only 401 different scores are
    // possible, so both improvements and ties are frequent. The fixed seed makes the engine's
    // sequence repeatable.
    std::uniform_int_distribution<int> pickUser(0, 299);
    std::uniform_int_distribution<int> pickTenths(0, 400);
    std::map<std::string, double> best;
    std::vector<std::pair<std::string, double>> bulk;
    for (int i = 0; i < 1500; ++i) {
        std::string user = "u";  // appended: GCC 12 warns falsely (-Wrestrict) on "u" + to_string()
        user += std::to_string(pickUser(random));
        // The sum is done in float and widened afterwards. Near 600000 a float moves in steps of
        // 1/16, so 23 tenths gives 600000 - 12.3, stored as 599987.6875. Tenths are wider than
        // that step, so different picks stay different scores.
        const double score = static_cast<double>(600000.0f - (10.0f + 0.1f * static_cast<float>(pickTenths(random))));
        // The first 1000 saves are only collected, while the last 500 go to the store one by one.
        // The bulk save thus meets users who already have a score, some higher and some lower than
        // its own.
        if (i < 1000) {
            bulk.emplace_back(user, score);
        } else {
            save(user, score);
        }
        // This map is the model the store is compared with. The count check keeps a new user from
        // starting at the 0 that best[user] would insert; the right side of an assignment is
        // evaluated first, so the check runs before the left side adds the user.
        best[user] = std::max(best.count(user) ? best[user] : score, score);
    }
    // 1000 entries for at most 300 users means that the same user occurs more than once within
    // this one call, so the highest must also win among the bulk entries themselves.
    store.Store().SaveScores(Game, {bulk.begin(), bulk.end()});
    // SaveScores ran after the singles in time but must still keep each user's highest.
    for (const auto& [user, score] : best) {
        // The rank is counted straight from its definition by comparing each user with all the
        // others. That is slow but independent of how a backend finds it.
        long long higher = 0;
        for (const auto& [other, s] : best) higher += s > score ? 1 : 0;
        auto found = rank(user);
        ASSERT_TRUE(found) << user;
        EXPECT_EQ(found->Score, score) << user;
        EXPECT_EQ(found->Rank, higher + 1) << user;
    }
}

TEST_P(ScoreStoreTest, UnknownGamesAndReusedNoncesAreReported) {
    double best = 0;
    std::optional<RankedScore> found;
    std::vector<RankedScore> list;
    // The nonces here are fresh, so the only thing wrong with these three requests is the game.
    EXPECT_EQ(store.Store().SaveScore(freshNonce(), "No Such Game", "a", 1, best), StoreStatus::UnknownGame);
    EXPECT_EQ(store.Store().GetRank(freshNonce(), "No Such Game", "a", found), StoreStatus::UnknownGame);
    EXPECT_EQ(store.Store().GetTop(freshNonce(), "No Such Game", 1, list), StoreStatus::UnknownGame);

    RequestNonce once = freshNonce();
    EXPECT_EQ(store.Store().SaveScore(once, Game, "a", 1, best), StoreStatus::Ok);
    // The replay carries a higher score on purpose: if it were stored before the nonce was
    // refused, the next check would find 2 instead of 1.
    EXPECT_EQ(store.Store().SaveScore(once, Game, "a", 2, best), StoreStatus::Replayed);
    EXPECT_EQ(rank("a")->Score, 1.0);
    // At this level a read uses up its nonce as a save does.
    RequestNonce another = freshNonce();
    EXPECT_EQ(store.Store().GetRank(another, Game, "a", found), StoreStatus::Ok);
    EXPECT_EQ(store.Store().GetRank(another, Game, "a", found), StoreStatus::Replayed);
}

TEST_P(ScoreStoreTest, ConcurrentRequestsUseEachNonceExactlyOnce) {
    // Every thread sends the same shared nonces, and nonces of its own, all at once.
    constexpr int Threads = 16;
    constexpr int PerThread = 40;
    std::vector<RequestNonce> shared;
    // The shared nonces are all made before the first thread starts, and the threads only read the
    // vector, so it needs no lock.
    for (int i = 0; i < PerThread; ++i) shared.push_back(freshNonce());
    std::vector<int> sharedAccepted(PerThread, 0);
    std::atomic<int> ownAccepted{0};
    std::mutex mutex;
    // Holds every thread until all 16 have arrived, so that they reach the same nonces at nearly
    // the same time. The count must equal the number of threads, or the test would hang.
    std::latch start(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < PerThread; ++i) {
                std::vector<RankedScore> list;
                // Each shared nonce is sent 16 times, once by every thread, and only the request
                // that is answered Ok is counted for it.
                if (store.Store().GetTop(shared[static_cast<std::size_t>(i)], Game, 1, list) == StoreStatus::Ok) {
                    std::lock_guard lock(mutex);
                    ++sharedAccepted[static_cast<std::size_t>(i)];
                }
                // A nonce nobody else holds must be accepted even while the store is busy with the
                // contested ones.
                if (store.Store().GetTop(freshNonce(), Game, 1, list) == StoreStatus::Ok) ++ownAccepted;
            }
        });
    }
    // After the joins no thread is writing, so the counts can be read without the mutex.
    for (auto& thread : threads) thread.join();
    // Exactly one per nonce: 0 would mean that every sender was refused, 2 that two requests both
    // found the nonce unused.
    EXPECT_EQ(sharedAccepted, std::vector<int>(PerThread, 1));
    // 16 threads with 40 nonces of their own make 640 accepted requests.
    EXPECT_EQ(ownAccepted.load(), Threads * PerThread);
}

TEST_P(ScoreStoreTest, SetUpCreatesTheNineGamesWithBottomPlayersAndCanRunAgain) {
    leaderboard::SphereGames::SetUp(store.Store());
    save("ann", 1.0);  // in "Test Game", untouched by the set-up
    // The second run must neither add a game nor a second bottom entry, and must not clear what
    // was saved in between.
    leaderboard::SphereGames::SetUp(store.Store());
    auto games = store.Store().Games();
    // Nine games from the set-up, three for each sphere, plus the fixture's own "Test Game".
    EXPECT_EQ(games.size(), 10u);
    for (const auto& sphere : leaderboard::SphereGames::All) {
        for (const char* game : {sphere.Players, sphere.Time, sphere.Moves}) {
            EXPECT_TRUE(store.Store().HasGame(game)) << game;
        }
        // The three games of a sphere start differently: the players and time lists hold one entry
        // each, while the moves list is empty.
        std::vector<RankedScore> list;
        ASSERT_EQ(store.Store().GetTop(freshNonce(), sphere.Players, 5, list), StoreStatus::Ok);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].User, "bottomplayer");
        EXPECT_EQ(list[0].Score, 0.0);
        ASSERT_EQ(store.Store().GetTop(freshNonce(), sphere.Time, 5, list), StoreStatus::Ok);
        EXPECT_EQ(list.size(), 1u);
        ASSERT_EQ(store.Store().GetTop(freshNonce(), sphere.Moves, 5, list), StoreStatus::Ok);
        EXPECT_TRUE(list.empty());
    }
    EXPECT_EQ(rank("ann")->Score, 1.0);
}

// Adding a backend to these values runs the whole suite on it. The lambda puts the backend's name
// into the test names.
INSTANTIATE_TEST_SUITE_P(Backends, ScoreStoreTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return leaderboard_test::BackendName(info.param); });

TEST(SqliteNonces, AnUnreadableNonceFileIsReplacedAndScoresAreKept) {
    testing_support::TempDirectory dir;
    const std::string path = dir.File("leaderboard.sqlite");
    {
        // The inner scope destroys the store, so the files are no longer in use when the nonce
        // file is overwritten below.
        leaderboard::SqliteScoreStore store(path);
        store.CreateGame("Kept");
        store.PutScore("Kept", "ann", 42.0);
    }
    {
        // Truncating discards the old contents, and a run of 'x' lacks the header an SQLite
        // database begins with. The stream closes at the end of its scope, so the bytes are on
        // file before the store opens again.
        std::ofstream nonces(path + "-nonces", std::ios::trunc);
        nonces << std::string(8192, 'x');
    }
    leaderboard::SqliteScoreStore store(path);
    std::optional<RankedScore> found;
    RequestNonce nonce = freshNonce();
    EXPECT_EQ(store.GetRank(nonce, "Kept", "ann", found), StoreStatus::Ok);
    ASSERT_TRUE(found);
    // Scores live in the main file and nonces in the one beside it, so losing the nonces must not
    // cost a score.
    EXPECT_EQ(found->Score, 42.0);
    // The replacement must also work: it has recorded the nonce of the first request and refuses
    // it here.
    EXPECT_EQ(store.GetRank(nonce, "Kept", "ann", found), StoreStatus::Replayed);
}

TEST(RedisKeys, EveryKeyOfAGameSharesOneClusterSlot) {
    leaderboard::RedisAddress address;
    ASSERT_TRUE(leaderboard::RedisAddress::Parse("redis://127.0.0.1:7001/3", address));
    EXPECT_EQ(address.Port, 7001);
    EXPECT_EQ(address.Database, 3);
    // A port that is not a number, another scheme, an overlong host and database 123 must each
    // make Parse return false.
    EXPECT_FALSE(leaderboard::RedisAddress::Parse("redis://host:port", address));
    EXPECT_FALSE(leaderboard::RedisAddress::Parse("http://127.0.0.1:6379", address));
    EXPECT_FALSE(leaderboard::RedisAddress::Parse("redis://" + std::string(30000, 'a'), address)) << "too long";
    EXPECT_FALSE(leaderboard::RedisAddress::Parse("redis://127.0.0.1/123", address));

    testing_support::RedisServer redis;
    leaderboard::RedisAddress local;
    // Only the port is set, because the host and the database keep the address type's defaults.
    local.Port = redis.Port();
    leaderboard::RedisScoreStore store(local);
    const std::string game = "Two Color Sphere";
    // Redis Cluster hashes only the text between the first '{' and the next '}' of a key. Keys
    // with the same text there fall into one slot, which a script that touches several keys needs.
    for (const std::string& key : {store.GameKey(game), store.ScoresKey(game), store.NonceKey(game, 1798000000)}) {
        const auto open = key.find('{');
        const auto close = key.find('}');
        ASSERT_NE(open, std::string::npos) << key;
        // The tag must be the whole game name and nothing more. If the second were part of it, the
        // nonce key could land in another slot than the scores.
        EXPECT_EQ(key.substr(open + 1, close - open - 1), game) << key;
    }
}

} // namespace

namespace {

// Millions of nonce keys with an expiry each made Redis's key space several times the
// game's; a second's requests share one key, which still expires on its own.
TEST(RedisKeys, TheNoncesOfOneSecondShareOneExpiringKey) {
    testing_support::RedisServer redis;
    leaderboard::RedisAddress local;
    local.Port = redis.Port();
    leaderboard::RedisScoreStore store(local);
    const std::string game = "Two Color Sphere";
    store.CreateGame(game);
    const std::int64_t second = 1798000000;
    // Fixes the timestamp so that several nonces fall into the same second, with the same 60
    // second lifetime.
    auto at = [&](const std::string& value, std::int64_t timestamp) {
        return RequestNonce{value, std::chrono::milliseconds(60000), timestamp};
    };
    std::optional<RankedScore> found;
    // Sharing a key must not make different nonces of one second look like replays of each other.
    for (const char* value : {"a1", "a2", "a3"}) {
        EXPECT_EQ(store.GetRank(at(value, second), game, "ann", found), StoreStatus::Ok) << value;
    }
    EXPECT_EQ(store.GetRank(at("a2", second), game, "ann", found), StoreStatus::Replayed);
    double best = 0;
    // A nonce used by a rank is refused to a save too, so the record does not depend on the
    // operation.
    EXPECT_EQ(store.SaveScore(at("a3", second), game, "ann", 5, best), StoreStatus::Replayed);

    // A second connection looks at the raw keys, past the store's own interface.
    leaderboard::RedisConnection c(local);
    leaderboard::RedisReply keys = c.Command({"KEYS", "*nonce*"});
    ASSERT_EQ(keys->type, REDIS_REPLY_ARRAY);
    // Three nonces were accepted, yet one key is expected: one key per nonce would give 3 here.
    ASSERT_EQ(keys->elements, 1u);
    EXPECT_EQ(std::string(keys->element[0]->str, keys->element[0]->len), store.NonceKey(game, second));
    leaderboard::RedisReply left = c.Command({"PTTL", store.NonceKey(game, second)});
    ASSERT_EQ(left->type, REDIS_REPLY_INTEGER);
    // PTTL answers -1 for a key without an expiry and -2 for a missing key, so a positive value
    // rules out both.
    EXPECT_GT(left->integer, 0);
    EXPECT_LE(left->integer, 60000);
}

// A rank reads the score before it looks the game up, and a save that raises its score
// answers the score it gave: the nonce must still be used up by every answered request,
// and the answers must be the ones Redis keeps, to the bit.
TEST(RedisScripts, EveryAnsweredRankUsesUpItsNonceAndAnUnknownGameUsesNone) {
    testing_support::RedisServer redis;
    leaderboard::RedisAddress local;
    local.Port = redis.Port();
    leaderboard::RedisScoreStore store(local);
    const std::string game = "Two Color Sphere";
    store.CreateGame(game);
    double best = 0;
    // cyd is alone on 30, and ann and bob share 20, so both of them have rank 1 + 1 = 2.
    ASSERT_EQ(store.SaveScore(freshNonce(), game, "ann", 20, best), StoreStatus::Ok);
    ASSERT_EQ(store.SaveScore(freshNonce(), game, "bob", 20, best), StoreStatus::Ok);
    ASSERT_EQ(store.SaveScore(freshNonce(), game, "cyd", 30, best), StoreStatus::Ok);
    // Each row sends one nonce twice and names the status of both answers.
    struct Case {
        const char* what;
        std::string game, user;
        StoreStatus first, again;
        long long rank;  // 0: no score
    };
    const std::vector<Case> cases = {
        {"a user with a score, tied", game, "bob", StoreStatus::Ok, StoreStatus::Replayed, 2},
        {"a user without a score", game, "nobody", StoreStatus::Ok, StoreStatus::Replayed, 0},
        {"an unknown game", "No Such Game", "ann", StoreStatus::UnknownGame, StoreStatus::UnknownGame, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The nonce is made once per row and used for both calls, so the second status tells
        // whether the first call used it up.
        const RequestNonce once = freshNonce();
        std::optional<RankedScore> found;
        ASSERT_EQ(store.GetRank(once, c.game, c.user, found), c.first);
        EXPECT_EQ(found.has_value(), c.rank > 0);
        if (found) {
            EXPECT_EQ(found->Rank, c.rank);
        }
        // For the unknown game the second answer is UnknownGame again and not Replayed.
        EXPECT_EQ(store.GetRank(once, c.game, c.user, found), c.again);
    }
    // The nonce an unknown game left unused still serves a request that is answered.
    const RequestNonce unused = freshNonce();
    std::optional<RankedScore> found;
    ASSERT_EQ(store.GetRank(unused, "No Such Game", "ann", found), StoreStatus::UnknownGame);
    ASSERT_EQ(store.GetRank(unused, game, "ann", found), StoreStatus::Ok);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Rank, 2);
}

TEST(RedisScripts, ASaveAnswersExactlyTheScoreRedisKeeps) {
    testing_support::RedisServer redis;
    leaderboard::RedisAddress local;
    local.Port = redis.Port();
    leaderboard::RedisScoreStore store(local);
    const std::string game = "Two Color Sphere";
    store.CreateGame(game);
    leaderboard::RedisConnection c(local);
    // Each row saves in turn for one user: raised, first, lower, equal.
    const std::vector<std::pair<double, double>> saves = {
        {0.1 + 0.2, 0.1 + 0.2},         {-0.0, 0.1 + 0.2},           {599987.6875, 599987.6875},
        {599987.6875, 599987.6875},     {1e21 + 65536.0, 1e21 + 65536.0}, {5e-324, 1e21 + 65536.0},
        {599999.000001, 1e21 + 65536.0},
    };
    // The rows depend on their order, since all belong to one user. 599987.6875 replaces the first
    // score, and the huge one after it keeps the last two rows from changing anything.
    for (std::size_t i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(i);
        double best = 0;
        ASSERT_EQ(store.SaveScore(freshNonce(), game, "ann", saves[i].first, best), StoreStatus::Ok);
        // The comparison is exact: 0.1 + 0.2 is 0.30000000000000004, and an answer rounded to 15
        // digits would come back as 0.3 and fail.
        EXPECT_EQ(best, saves[i].second);
        leaderboard::RedisReply kept = c.Command({"ZSCORE", store.ScoresKey(game), "ann"});
        ASSERT_EQ(kept->type, REDIS_REPLY_STRING);
        EXPECT_EQ(std::stod(std::string(kept->str, kept->len)), best);
    }
    double best = 0;
    // A new user is needed because the -0.0 in the table is lower than the score already kept and
    // so is never stored.
    ASSERT_EQ(store.SaveScore(freshNonce(), game, "new", -0.0, best), StoreStatus::Ok);
    EXPECT_EQ(best, 0.0);
    // The equality above holds for either zero, so only the sign bit shows that the minus
    // survived.
    EXPECT_TRUE(std::signbit(best));
}

} // namespace
