// What an operator does to a running leaderboard: removing a cheater's score (ranks close
// up behind it), listing a game's best, the score bounds of the nine games, and Redis
// coming back after a restart.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/Sphere.h"
#include "platform/services/LeaderboardProtocol.h"
#include "server/SphereGames.h"
#include "server/SqliteScoreStore.h"
#include "stats/LeaderboardClient.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/RedisServer.h"
#include "tests/support/TempDirectory.h"

namespace {

using engine::LeaderboardProtocol;
using leaderboard::SphereGames;
using leaderboard_test::Backend;
using leaderboard_test::ServiceUnderTest;
using nlohmann::json;

const std::string Game = "Two Color Sphere";

// The helpers post requests as a client does, while service.Store() reaches the storage directly.
// The tests change the store from the operator's side and check the effect in the answers clients
// get. The service is a member, so each test, on each backend, starts with its own.
class OperatorTest : public ::testing::TestWithParam<Backend> {
protected:
    ServiceUnderTest service{GetParam()};

    // Returns the bare status, so that callers can expect refusals as well as successes. It takes
    // the game, unlike rank and top, because the bounds test saves to a game of its own.
    int save(const std::string& game, const std::string& user, double score) {
        return service.Post(LeaderboardProtocol::SavePath, json{{"game", game}, {"user", user}, {"score", score}}).status;
    }
    // The array holds the user's entry, or nothing for a user without a score, so [0] is only for
    // users known to have one.
    json rank(const std::string& user) {
        return service.Post(LeaderboardProtocol::RankPath, json{{"game", Game}, {"user", user}}).body["scores"];
    }
    json top(int count) {
        return service.Post(LeaderboardProtocol::TopPath, json{{"game", Game}, {"count", count}}).body["scores"];
    }
};

TEST_P(OperatorTest, RemovingAScoreClosesTheRanksBehindIt) {
    // Equal scores share a rank, and the next rank counts everyone above: cheater 1, ann and bob
    // both 2, cyd 4.
    ASSERT_EQ(save(Game, "cheater", 599989.5), 200);
    ASSERT_EQ(save(Game, "ann", 599400.0), 200);
    ASSERT_EQ(save(Game, "bob", 599400.0), 200);
    ASSERT_EQ(save(Game, "cyd", 599300.0), 200);
    ASSERT_EQ(rank("ann")[0]["rank"], 2);

    // The second call returns false because nothing is left to remove. An unknown game throws
    // instead, so a mistyped game name cannot pass for a user without a score.
    EXPECT_TRUE(service.Store().RemoveScore(Game, "cheater"));
    EXPECT_FALSE(service.Store().RemoveScore(Game, "cheater"));
    EXPECT_THROW(service.Store().RemoveScore("No Such Game", "ann"), std::invalid_argument);

    EXPECT_EQ(rank("cheater"), json::array());
    // With the cheater gone, ann and bob tie at 1. Cyd has two players above and gets 3, not 2.
    EXPECT_EQ(rank("ann")[0]["rank"], 1);
    EXPECT_EQ(rank("bob")[0]["rank"], 1);
    EXPECT_EQ(rank("cyd")[0]["rank"], 3);
    EXPECT_EQ(rank("bottomplayer")[0]["rank"], 4);  // so the game counts 3 winners
    // The order of ann and bob within their tie is left open: only their ranks are checked, and
    // cyd's entry is compared whole.
    const json best = top(3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0]["rank"], 1);
    EXPECT_EQ(best[1]["rank"], 1);
    EXPECT_EQ(best[2], (json{{"user", "cyd"}, {"score", 599300.0}, {"rank", 3}}));

    // The operator's listing is the same list, bottomplayer included at the end.
    auto listed = service.Store().ListTop(Game, 10);
    // Ten were asked for, but the list ends with what exists: three players and bottomplayer.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[2].User, "cyd");
    EXPECT_EQ(listed[2].Rank, 3);
    EXPECT_EQ(listed[3].User, "bottomplayer");
    EXPECT_EQ(listed[3].Rank, 4);

    // A removed user who plays again is ranked as anyone new.
    ASSERT_EQ(save(Game, "cheater", 599350.0), 200);
    // 599350 lies below the two scores of 599400 and above cyd's 599300, hence rank 3, and cyd
    // moves down to 4. Had the removed 599989.5 still counted, the rank would be 1.
    EXPECT_EQ(rank("cheater")[0]["rank"], 3);
    EXPECT_EQ(rank("cyd")[0]["rank"], 4);
}

struct BoundsCase {
    const char* game;
    double score;
    bool accepted;
};

TEST_P(OperatorTest, TheNineGamesAcceptOnlyScoresTheGameCanSend) {
    // The subtraction must stay in float, with the widening to double afterwards. Floats near
    // 600000 are 0.0625 apart, so the result is 599989.5625. In double it would be about
    // 599989.5677, which is above the accepted maximum and would be refused.
    const double fastest = static_cast<double>(600000.0f - 10.4323f);
    // Scores are a constant minus the time or the moves, so the best play sits at the upper bound.
    // 20 moves give 10000 - 20 = 9980, which passes, while 9981 would mean 19 moves and is
    // refused. The nextafter row is a single double step above the fastest time, which shows that
    // the bound is exact and has no tolerance.
    const BoundsCase cases[] = {
        {"Two Color Players", 1.0, true},
        {"Four Color Players", 2.0, false},
        {"Zorveks Sphere Players", 0.0, false},
        {"Two Color Sphere", 599987.6875, true},  // 12.3 s
        {"Four Color Sphere", fastest, true},
        {"Four Color Sphere", std::nextafter(fastest, 1e9), false},
        {"Zorveks Sphere", 60.0, true},  // the clock's cap
        {"Zorveks Sphere", 59.5, false},
        {"Zorveks Sphere", 1e308, false},
        {"Zorveks Sphere", -1e308, false},
        {"Two Color Sphere Moves", 9980.0, true},  // 20 moves
        {"Two Color Sphere Moves", 9981.0, false},
        {"Four Color Sphere Moves", 1.0, true},  // 9999 moves
        {"Zorveks Sphere Moves", 0.0, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.score));
        // A new user for each row keeps the rows apart: an empty rank after a refusal then depends
        // on that row's save alone.
        const std::string user = "player" + std::to_string(n++);
        auto answer = service.Post(LeaderboardProtocol::SavePath, json{{"game", c.game}, {"user", user}, {"score", c.score}});
        EXPECT_EQ(answer.status, c.accepted ? 200 : 400);
        // A refusal must also leave nothing behind, so the user is looked up after the error code
        // is checked.
        if (!c.accepted) {
            EXPECT_EQ(answer.ErrorCode(), "score_out_of_range");
            EXPECT_EQ(service.Post(LeaderboardProtocol::RankPath, json{{"game", c.game}, {"user", user}}).body["scores"],
                      json::array());
        }
    }
    // Games made by hand have no bounds until the operator sets some.
    service.Store().CreateGame("Custom Game");
    EXPECT_EQ(save("Custom Game", "any", 1e308), 200);
    // New bounds apply to the next save: 11.0 is over the maximum of 10.0 and is refused, though
    // 1e308 was accepted a moment earlier.
    service.Store().SetScoreBounds("Custom Game", {0.0, 10.0});
    EXPECT_EQ(save("Custom Game", "other", 11.0), 400);
}

// The generator puts the backend's name into the test name in place of an index, so a failure
// tells which storage it came from.
INSTANTIATE_TEST_SUITE_P(Backends, OperatorTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return leaderboard_test::BackendName(info.param); });

// Ties the server's bounds to the client's constants, so a change on one side alone fails here.
// The ends swap over: the shortest time or fewest moves give the maximum score, the longest or
// most give the minimum.
TEST(SphereGameBoundsTest, FollowTheClientsEncodings) {
    EXPECT_EQ(SphereGames::TimeBounds.Max, static_cast<double>(LeaderboardClient::TimeMod - LeaderboardClient::MinTime));
    EXPECT_EQ(SphereGames::TimeBounds.Min,
              static_cast<double>(LeaderboardClient::TimeMod - Sphere::MaximumTimeElapsed));
    EXPECT_EQ(SphereGames::MovesBounds.Max, LeaderboardClient::MovesMod - LeaderboardClient::MinMoves);
    EXPECT_EQ(SphereGames::MovesBounds.Min, LeaderboardClient::MovesMod - Sphere::MaximumRotations);
    EXPECT_EQ(SphereGames::PlayersBounds.Min, 1.0);
    EXPECT_EQ(SphereGames::PlayersBounds.Max, 1.0);
}

// Runs the command through the shell, so callers must quote names that contain spaces. Standard
// error is mixed into the output and the exit status is dropped. If the pipe cannot be opened, the
// result is an empty string.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    return output;
}

TEST(OperatorCommandTest, OneCommandRemovesACheatersScore) {
    testing_support::TempDirectory dir;
    const std::string tool = std::string(ZS_BINARY_DIR) + "/server/zs-leaderboard";
    const std::string file = dir.File("leaderboard.sqlite");
    // A file from before games had bounds is brought up to date when opened.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The old layout has only an id and a name for each game, with no room for bounds.
        sqlite3_exec(db, "CREATE TABLE games(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string storage = " --sqlite '" + file + "'";
    run(tool + " setup" + storage);
    {
        // The inner scope closes this store before the tool, a separate process, opens the same
        // file.
        leaderboard::SqliteScoreStore store(file);
        store.SaveScores(Game, {{"cheater", 599989.0}, {"ann", 599000.0}});
    }
    // Each line is rank, score and user, parted by tabs. The count of 2 cuts off bottomplayer,
    // which shows up in the later listing without a count.
    EXPECT_EQ(run(tool + " top '" + Game + "' --count 2" + storage), "1\t599989\tcheater\n2\t599000\tann\n");
    EXPECT_EQ(run(tool + " remove-score '" + Game + "' cheater" + storage),
              "Removed the score of \"cheater\" from \"" + Game + "\"\n");
    EXPECT_EQ(run(tool + " top '" + Game + "'" + storage), "1\t599000\tann\n2\t0\tbottomplayer\n");
    leaderboard::SqliteScoreStore store(file);
    std::optional<leaderboard::RankedScore> found;
    ASSERT_EQ(store.GetRank({"00112233445566778899aabbccddeeff", std::chrono::seconds(1)}, Game, "bottomplayer", found),
              leaderboard::StoreStatus::Ok);
    ASSERT_TRUE(found);
    // Bottomplayer ranks just behind the players left: 2 with ann alone, where it would be 3 if
    // the cheater still counted.
    EXPECT_EQ(found->Rank, 2);
}

TEST(OperatorCommandTest, BottomPlayerIsNeverRemoved) {
    testing_support::TempDirectory dir;
    testing_support::RedisServer redis;
    const std::string tool = std::string(ZS_BINARY_DIR) + "/server/zs-leaderboard";
    const std::pair<const char*, std::string> storages[] = {
        {"SQLite", " --sqlite '" + dir.File("leaderboard.sqlite") + "'"},
        {"Redis", " --redis " + redis.Url()},
    };
    for (const auto& [name, storage] : storages) {
        SCOPED_TRACE(name);
        run(tool + " setup" + storage);
        // The redirection is needed here although run adds one: run's lands after the echo and
        // covers only that, so the tool's own error text would be missed. The echo brings out the
        // exit status that run drops.
        const std::string refused = run(tool + " remove-score '" + Game + "' bottomplayer" + storage + " 2>&1; echo exit=$?");
        EXPECT_NE(refused.find("cannot be removed"), std::string::npos) << refused;
        EXPECT_NE(refused.find("exit=1"), std::string::npos) << refused;
        // The listing shows that the refusal changed nothing: bottomplayer is still there, alone
        // and first.
        EXPECT_EQ(run(tool + " top '" + Game + "'" + storage), "1\t0\tbottomplayer\n");
    }
}

TEST(RedisRestartTest, RequestsAfterRedisIsBackSucceed) {
    ServiceUnderTest service(Backend::Redis, true, leaderboard_test::ServiceClock::System, {}, 8);
    // Sends 16 saves at the same moment and returns their statuses. The prefix gives each round
    // users of its own.
    auto saveAll = [&](const std::string& prefix) {
        constexpr int Clients = 16;
        // Holds the threads until the last one has arrived, so that the requests overlap and need
        // several connections at once.
        std::latch start(Clients);
        std::vector<int> statuses(Clients, 0);
        std::vector<std::thread> clients;
        for (int i = 0; i < Clients; ++i) {
            // The index is copied because the loop moves on while the thread runs. The rest is
            // held by reference, which works because every thread is joined before the lambda
            // returns. Each thread writes only its own slot, so no lock is needed.
            clients.emplace_back([&, i] {
                start.arrive_and_wait();
                statuses[static_cast<std::size_t>(i)] =
                    service.Post(LeaderboardProtocol::SavePath,
                                 json{{"game", Game}, {"user", prefix + std::to_string(i)}, {"score", 599000.0 + i}})
                        .status;
            });
        }
        for (auto& client : clients) client.join();
        return statuses;
    };
    // Several pooled connections, all of which the restart leaves dead.
    for (int status : saveAll("before")) ASSERT_EQ(status, 200);
    service.Redis()->Restart();
    // The games are set up again, so the second round does not depend on what Redis kept over the
    // restart.
    SphereGames::SetUp(service.Store());
    for (int status : saveAll("after")) EXPECT_EQ(status, 200);
}

} // namespace
