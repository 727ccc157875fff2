// The whole service over HTTP on each storage backend.
#include <gtest/gtest.h>

#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using engine::LeaderboardProtocol;
using leaderboard_test::Backend;
using leaderboard_test::ServiceUnderTest;
using leaderboard_test::Tampering;
using nlohmann::json;

// Every test gets its own service on the backend under test, so no score or nonce carries over
// from one test to the next.
class ServiceBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    ServiceUnderTest service{GetParam()};

    // Returns just the HTTP status; what the service keeps is checked through rank().
    int save(const std::string& user, double score) {
        return service.Post(LeaderboardProtocol::SavePath,
                            json{{"game", "Two Color Sphere"}, {"user", user}, {"score", score}})
            .status;
    }
    // Returns the "scores" array alone: one entry for a ranked user, an empty array for a user
    // without a score. The status is not checked here.
    json rank(const std::string& user) {
        return service.Post(LeaderboardProtocol::RankPath, json{{"game", "Two Color Sphere"}, {"user", user}})
            .body["scores"];
    }
};

TEST_P(ServiceBackendTest, SavesRanksAndTopRankersOverHttp) {
    ASSERT_EQ(save("fast", 599980.0), 200);
    ASSERT_EQ(save("slow", 599000.0), 200);
    ASSERT_EQ(save("slow", 598000.0), 200);  // lower: kept as it was
    ASSERT_EQ(save("tied", 599000.0), 200);

    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the commas inside them.
    EXPECT_EQ(rank("fast"), (json::array({{{"user", "fast"}, {"score", 599980.0}, {"rank", 1}}})));
    EXPECT_EQ(rank("slow"), (json::array({{{"user", "slow"}, {"score", 599000.0}, {"rank", 2}}})));
    // Only "fast" is strictly higher, so the tied user gets 1 + 1 = 2 like "slow".
    EXPECT_EQ(rank("tied")[0]["rank"], 2);
    // The operator's bottomplayer (score 0) ranks below the three players.
    EXPECT_EQ(rank("bottomplayer")[0]["rank"], 4);
    EXPECT_EQ(rank("nobody"), json::array());

    // Four users have a score by now, so a count of 1 also shows that the list is cut after the
    // best.
    auto top = service.Post(LeaderboardProtocol::TopPath, json{{"game", "Two Color Sphere"}, {"count", 1}});
    ASSERT_EQ(top.status, 200);
    EXPECT_EQ(top.body["scores"], (json::array({{{"user", "fast"}, {"score", 599980.0}, {"rank", 1}}})));
}

TEST_P(ServiceBackendTest, ReplayIsRefusedThroughTheSharedStore) {
    Tampering fixed;
    // With nonce and time both fixed, the second post repeats the first one exactly.
    fixed.nonce = engine::LeaderboardSignature::NewNonce();
    fixed.timestamp = service.Now();  // a replay carries the signed time it was made with
    const json body = {{"game", "Two Color Sphere"}, {"user", "ann"}, {"score", 100.0}};
    EXPECT_EQ(service.Post(LeaderboardProtocol::SavePath, body, fixed).status, 200);
    auto again = service.Post(LeaderboardProtocol::SavePath, body, fixed);
    // A replay has its own status, 409, apart from the 401 that a bad signature gets.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.ErrorCode(), "replayed_request");
}

// A read uses up no nonce in the store: the nonce of two answered ranks still serves a save.
TEST_P(ServiceBackendTest, ReadsLeaveTheirNonceUnused) {
    // The store's own GetRank refuses a nonce it has seen, as the store tests show, while the
    // service must answer reads that repeat one.
    Tampering fixed;
    fixed.nonce = engine::LeaderboardSignature::NewNonce();
    fixed.timestamp = service.Now();  // a replay carries the signed time it was made with
    const json read = {{"game", "Two Color Sphere"}, {"user", "ann"}};
    EXPECT_EQ(service.Post(LeaderboardProtocol::RankPath, read, fixed).status, 200);
    EXPECT_EQ(service.Post(LeaderboardProtocol::RankPath, read, fixed).status, 200);
    // The same nonce now serves a third read, on another path.
    EXPECT_EQ(service.Post(LeaderboardProtocol::TopPath, json{{"game", "Two Color Sphere"}, {"count", 1}}, fixed).status,
              200);
    const json save = {{"game", "Two Color Sphere"}, {"user", "ann"}, {"score", 100.0}};
    // This is the first request to use up the nonce, so it succeeds, and the same save sent again
    // is refused.
    EXPECT_EQ(service.Post(LeaderboardProtocol::SavePath, save, fixed).status, 200);
    EXPECT_EQ(service.Post(LeaderboardProtocol::SavePath, save, fixed).ErrorCode(), "replayed_request");
}

// Both backends must give the same HTTP answers, so the tests hold no expectation that depends on
// the parameter.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceBackendTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return leaderboard_test::BackendName(info.param); });

} // namespace
