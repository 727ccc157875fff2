// The service's gate: signatures, time, replays, names and sizes, each refused with a
// JSON error and a fitting status.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using engine::LeaderboardProtocol;
using engine::LeaderboardSignature;
using leaderboard_test::Answer;
using leaderboard_test::ServiceUnderTest;
using leaderboard_test::Tampering;
using nlohmann::json;

// Used as the signed body wherever a valid save is needed. The signature test later looks for this
// user to see whether anything was stored.
const json SaveBody = {{"game", "Two Color Sphere"}, {"user", "Abc123"}, {"score", 599987.6875}};

// The virtual clock lets a test move the service's time with AdvanceClock instead of waiting for a
// request to become stale.
class ServiceRequestTest : public ::testing::Test {
protected:
    ServiceUnderTest service{leaderboard_test::Backend::Sqlite, true, leaderboard_test::ServiceClock::Virtual};
};

// One altered request and the answer it must get. The code matters more than the status, as every
// row expects 401.
struct SignatureCase {
    const char* name;
    Tampering tampering;
    int status;
    const char* code;
};

TEST_F(ServiceRequestTest, SignaturesAreCheckedBeforeAnythingIsStored) {
    const std::int64_t now = service.Now();
    // Newly generated keys have the proper form but are not the service's own, so they are refused
    // for their value and not for their shape.
    const std::string otherKey = engine::LeaderboardKeys::Generate().ApiKey;
    const std::string otherSecret = engine::LeaderboardKeys::Generate().SecretKey;
    // Takes a pointer to a member and sets only that field in a default Tampering, so each row
    // departs from a valid request in one way.
    auto with = [](auto field, auto value) {
        Tampering t;
        t.*field = value;
        return t;
    };
    // The signature covers SaveBody with 599987.6875, but the body sent claims 599999, so the two
    // no longer match.
    Tampering altered;
    altered.sentBody = json{{"game", "Two Color Sphere"}, {"user", "Abc123"}, {"score", 599999.0}}.dump();
    Tampering unsignedRequest;
    unsignedRequest.unsigned_ = true;

    // 61 seconds is one past the tolerance on either side. A timestamp of -5 must be answered as
    // malformed, not as stale, although it is also far too old.
    const SignatureCase cases[] = {
        {"wrong api key", with(&Tampering::apiKey, otherKey), 401, "unknown_api_key"},
        {"wrong secret", with(&Tampering::secretKey, otherSecret), 401, "bad_signature"},
        {"stale timestamp", with(&Tampering::timestamp, now - 61), 401, "stale_request"},
        {"timestamp from the future", with(&Tampering::timestamp, now + 61), 401, "stale_request"},
        {"timestamp not a number", with(&Tampering::timestamp, std::int64_t{-5}), 401, "bad_timestamp"},
        {"malformed nonce", with(&Tampering::nonce, std::string("NOT-HEX")), 401, "bad_nonce"},
        {"altered body", altered, 401, "bad_signature"},
        {"no signature", unsignedRequest, 401, "unsigned_request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer = service.Post(LeaderboardProtocol::SavePath, SaveBody, c.tampering);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.ErrorCode(), c.code);
        // Only the presence of a message is checked, so its wording can change freely.
        EXPECT_TRUE(answer.body["error"]["message"].is_string());
    }
    // None of them reached the store.
    Answer rank = service.Post(LeaderboardProtocol::RankPath, json{{"game", "Two Color Sphere"}, {"user", "Abc123"}});
    ASSERT_EQ(rank.status, 200);
    // An empty list covers all the rows at once, because each of them tried to save for this same
    // user.
    EXPECT_TRUE(rank.body["scores"].empty());
}

TEST_F(ServiceRequestTest, CorrectlySignedRequestWithinToleranceIsAccepted) {
    const std::int64_t offsets[] = {-60, 60};  // the tolerance's two edges
    for (std::int64_t offset : offsets) {
        SCOPED_TRACE(offset);
        Tampering off;
        off.timestamp = service.Now() + offset;
        Answer answer = service.Post(LeaderboardProtocol::SavePath, SaveBody, off);
        EXPECT_EQ(answer.status, 200);
        // The second round saves the same score again under a new nonce, and a save that raises
        // nothing still answers saved with the score kept.
        EXPECT_EQ(answer.body, (json{{"saved", true}, {"score", 599987.6875}}));
    }
}

// A replayed save is refused; a replayed read is answered, since it reveals nothing a
// freshly signed one could not ask. Both are stale once out of the clock's tolerance.
TEST_F(ServiceRequestTest, ReplayedSaveIsRefusedAndReplayedReadAnswered) {
    // The last two members tell what the second, identical request gets; an empty code stands for
    // an answer without an error.
    struct ReplayCase {
        const char* path;
        json body;
        int again;
        const char* againCode;
    };
    const ReplayCase cases[] = {
        {LeaderboardProtocol::SavePath, SaveBody, 409, "replayed_request"},
        {LeaderboardProtocol::RankPath, json{{"game", "Two Color Sphere"}, {"user", "Abc123"}}, 200, ""},
        {LeaderboardProtocol::TopPath, json{{"game", "Two Color Sphere"}, {"count", 3}}, 200, ""},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row takes its own nonce, so the one used up by the save does not affect the reads
        // that follow.
        Tampering fixed;
        fixed.nonce = LeaderboardSignature::NewNonce();
        fixed.timestamp = service.Now();
        Answer first = service.Post(c.path, c.body, fixed);
        EXPECT_EQ(first.status, 200);
        Answer again = service.Post(c.path, c.body, fixed);
        EXPECT_EQ(again.status, c.again);
        EXPECT_EQ(again.ErrorCode(), c.againCode);
        // Nothing is saved between the two reads, so the repeated one must give the same body.
        if (c.again == 200) {
            EXPECT_EQ(again.body, first.body);
        }
        // One second past the tolerance, even the save is answered as stale and no longer as
        // replayed, which shows that the time is checked before the nonce.
        service.AdvanceClock(61);
        EXPECT_EQ(service.Post(c.path, c.body, fixed).ErrorCode(), "stale_request");
        service.AdvanceClock(-61);
    }
}

// The body is raw text and not a json value, so that rows can hold input that is not valid JSON.
struct BodyCase {
    const char* name;
    std::string path;
    std::string body;
    int status;
    const char* code;
};

TEST_F(ServiceRequestTest, BadNamesAndBodiesAreRefused) {
    const std::string save = LeaderboardProtocol::SavePath;
    const std::string rank = LeaderboardProtocol::RankPath;
    const std::string top = LeaderboardProtocol::TopPath;
    // The parameters are json values so that a row can pass the wrong type, such as the number 7
    // for a game.
    auto saveOf = [](json game, json user, json score) {
        return json{{"game", game}, {"user", user}, {"score", score}}.dump();
    };
    // Each row breaks one thing. 1e400 is beyond the range of a double, so parsing itself fails
    // and the code is bad_json, not bad_score. Braces in a game name would disturb the hash tag in
    // the Redis keys, and "bottomplayer" is well formed but reserved, hence 403 and not 400.
    const BodyCase cases[] = {
        {"not json", save, "score=1", 400, "bad_json"},
        {"json array", save, "[1,2]", 400, "bad_json"},
        {"no game", save, json{{"user", "a"}, {"score", 1}}.dump(), 400, "bad_game_name"},
        {"empty game", save, saveOf("", "a", 1), 400, "bad_game_name"},
        {"game too long", save, saveOf(std::string(65, 'g'), "a", 1), 400, "bad_game_name"},
        {"game with hash tag braces", save, saveOf("x}{y", "a", 1), 400, "bad_game_name"},
        {"game with control character", save, saveOf("Two\nColor", "a", 1), 400, "bad_game_name"},
        {"game with leading space", save, saveOf(" Two Color Sphere", "a", 1), 400, "bad_game_name"},
        {"game not a string", save, saveOf(7, "a", 1), 400, "bad_game_name"},
        {"empty user", save, saveOf("Two Color Sphere", "", 1), 400, "bad_user_name"},
        {"user with space", save, saveOf("Two Color Sphere", "a b", 1), 400, "bad_user_name"},
        {"user with quote", save, saveOf("Two Color Sphere", "a'--", 1), 400, "bad_user_name"},
        {"user too long", save, saveOf("Two Color Sphere", std::string(65, 'u'), 1), 400, "bad_user_name"},
        {"score a string", save, saveOf("Two Color Sphere", "a", "1"), 400, "bad_score"},
        {"score missing", save, json{{"game", "Two Color Sphere"}, {"user", "a"}}.dump(), 400, "bad_score"},
        {"score overflowing", save, R"({"game":"Two Color Sphere","user":"a","score":1e400})", 400, "bad_json"},
        {"bottomplayer written by a client", save, saveOf("Two Color Sphere", "bottomplayer", 5), 403, "reserved_user"},
        {"unknown game", save, saveOf("Nine Color Sphere", "a", 1), 404, "unknown_game"},
        {"rank in unknown game", rank, json{{"game", "Nine Color Sphere"}, {"user", "a"}}.dump(), 404, "unknown_game"},
        {"top count zero", top, json{{"game", "Two Color Sphere"}, {"count", 0}}.dump(), 400, "bad_count"},
        {"top count too big", top, json{{"game", "Two Color Sphere"}, {"count", 101}}.dump(), 400, "bad_count"},
        {"top count fractional", top, json{{"game", "Two Color Sphere"}, {"count", 1.5}}.dump(), 400, "bad_count"},
        {"unknown operation", "/v1/scores/delete", "{}", 404, "not_found"},
        {"body too large", save, std::string(LeaderboardProtocol::MaxBodyBytes + 1, ' ') + "{}", 413, "body_too_large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No Tampering is passed, so the request is signed properly and the refusal comes from its
        // path or body.
        Answer answer = service.Post(c.path, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.ErrorCode(), c.code);
    }
}

TEST_F(ServiceRequestTest, ABurstOfNewConnectionsIsServedInFull) {
    // Many connections opened at the same moment, as a load balancer filling its pool does.
    constexpr int Clients = 64;
    std::latch start(Clients);
    // Each thread writes only its own element, so no lock is needed. The -1 stays where a client
    // never stored a status.
    std::vector<int> statuses(Clients, -1);
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference and outlives them through the joins below.
        clients.emplace_back([&, i] {
            start.arrive_and_wait();
            statuses[static_cast<std::size_t>(i)] =
                service.Post(LeaderboardProtocol::TopPath, json{{"game", "Zorveks Sphere"}, {"count", 1}}).status;
        });
    }
    for (auto& client : clients) client.join();
    // One dropped or refused connection is enough to bring the count below 64.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), Clients);
}

// The name rules that refuse a leading space must still let inner spaces and capitals through.
TEST_F(ServiceRequestTest, EveryGameNameOfTheSpheresIsAccepted) {
    for (const char* game : {"Two Color Players", "Four Color Sphere Moves", "Zorveks Sphere"}) {
        SCOPED_TRACE(game);
        Answer answer = service.Post(LeaderboardProtocol::TopPath, json{{"game", game}, {"count", 1}});
        EXPECT_EQ(answer.status, 200);
    }
}

} // namespace
