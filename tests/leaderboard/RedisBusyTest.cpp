// Redis that stops answering for a while (a slot of a million members being migrated, a
// slow command): requests wait it out within their deadline instead of failing, and one
// sent twice is not taken for a replay.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/services/LeaderboardProtocol.h"
#include "server/RedisConnection.h"
#include "server/RedisScoreStore.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/RedisServer.h"

namespace {

using namespace std::chrono_literals;
using engine::LeaderboardProtocol;
using leaderboard::RedisAddress;
using leaderboard_test::ServiceUnderTest;
using nlohmann::json;

const std::string Game = "Two Color Sphere";

// Holds every client of the server for `length`, as a long blocking command does.
void blockRedis(const testing_support::RedisServer& redis, std::chrono::milliseconds length) {
    RedisAddress address;
    address.Port = redis.Port();
    leaderboard::RedisConnection connection(address);
    auto reply = connection.Command({"CLIENT", "PAUSE", std::to_string(length.count()), "ALL"});
    ASSERT_EQ(reply->type, REDIS_REPLY_STATUS);
}

TEST(RedisBusyTest, RequestsOutlastingTheReadTimeOutAreSentAgainUntilTheirDeadline) {
    struct Case {
        const char* name;
        const char* path;
        json body;
        std::chrono::milliseconds blocked;
        std::chrono::milliseconds deadline;
        int status;
    };
    const Case cases[] = {
        {"save", LeaderboardProtocol::SavePath, {{"game", Game}, {"user", "ann"}, {"score", 599100.0}}, 300ms, 5s, 200},
        {"rank", LeaderboardProtocol::RankPath, {{"game", Game}, {"user", "ann"}}, 300ms, 5s, 200},
        {"top", LeaderboardProtocol::TopPath, {{"game", Game}, {"count", 5}}, 300ms, 5s, 200},
        // Past the deadline the storage counts as unavailable, and the client is told.
        {"save past its deadline", LeaderboardProtocol::SavePath,
         {{"game", Game}, {"user", "ann"}, {"score", 599100.0}}, 600ms, 150ms, 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::RedisServer redis;
        RedisAddress address;
        address.Port = redis.Port();
        address.ReadTimeout = 50ms;
        address.RequestDeadline = c.deadline;
        ServiceUnderTest service(std::make_shared<leaderboard::RedisScoreStore>(address), 4);
        ASSERT_EQ(service.Post(LeaderboardProtocol::SavePath, json{{"game", Game}, {"user", "ann"}, {"score", 599000.0}})
                      .status,
                  200);
        blockRedis(redis, c.blocked);
        const auto answer = service.Post(c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.dump();
        if (c.status != 200) continue;
        const auto rank = service.Post(LeaderboardProtocol::RankPath, json{{"game", Game}, {"user", "ann"}});
        ASSERT_EQ(rank.status, 200);
        EXPECT_EQ(rank.body["scores"][0]["rank"], 1);
    }
}

} // namespace
