// Scores reach the leaderboard only as solves the service has replayed: a genuine solve of
// every sphere is ranked, and each kind of forgery is refused for its own reason.
#include <gtest/gtest.h>

#include <functional>

#include "core/LeaderboardContract.h"
#include "core/SolveCheck.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "server/RedisScoreStore.h"
#include "tests/support/GenuineSolve.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RedisCluster.h"

namespace {

using engine::LeaderboardProtocol;
using leaderboard_test::Backend;
using testing_support::GenuineSolve;
using leaderboard_test::ServiceClock;
using leaderboard_test::ServiceUnderTest;
using leaderboard_test::Tampering;
using nlohmann::json;

struct Ticket {
    std::string text;
    uint64_t seed = 0;
};

Ticket ticketFor(ServiceUnderTest& service, int level) {
    auto answer = service.Post(LeaderboardProtocol::TicketPath, json{{"level", level}});
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    Ticket t;
    t.text = answer.body.value("ticket", "");
    // The seed travels as hexadecimal text, so "ff" is read as 255. All 64 bits survive this way,
    // which a JSON number read as a double would not promise.
    t.seed = std::stoull(answer.body.value("seed", "0"), nullptr, 16);
    // SolveFromSeed is given the seed but no turn count, so the service has to scramble by this
    // same constant.
    EXPECT_EQ(answer.body.value("turns", 0), SolveCheck::ScrambleTurns);
    return t;
}

json solveBody(const std::string& user, const std::string& ticket, const GenuineSolve& solve, bool pro = true) {
    // The ticket travels twice, here and inside the record, so a forgery that swaps it has to
    // change both.
    return {{"user", user}, {"ticket", ticket}, {"time", solve.Time}, {"moves", solve.Moves}, {"pro", pro},
            {"record", solve.Record.ToJson()}};
}

std::optional<double> scoreOf(ServiceUnderTest& service, const std::string& game, const std::string& user) {
    auto answer = service.Post(LeaderboardProtocol::RankPath, json{{"game", game}, {"user", user}});
    // A refused lookup and a user without a row both read as "no score".
    if (answer.status != 200 || answer.body["scores"].empty()) return std::nullopt;
    return answer.body["scores"][0]["score"].get<double>();
}

// A genuine solve of every level's sphere is replayed, accepted and ranked in its games.
void expectEveryLevelRanked(ServiceUnderTest& service) {
    for (int level = 0; level < Levels::Count; ++level) {
        SCOPED_TRACE(level);
        const Ticket t = ticketFor(service, level);
        const GenuineSolve solve = testing_support::SolveFromSeed(level, t.seed, t.text);
        // Must come after the ticket is issued and before the solve is posted: a solve may not
        // claim more time than has passed since its ticket. It needs a virtual clock, as the
        // system's would not move.
        service.AdvanceClock(600);
        auto answer = service.Post(LeaderboardProtocol::SolvePath, solveBody("solver" + std::to_string(level), t.text, solve));
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_TRUE(answer.body["verified"].get<bool>());
        const LevelGames& games = LeaderboardContract::Games[static_cast<std::size_t>(level)];
        const std::string user = "solver" + std::to_string(level);
        // scoreOf gives an optional, and an empty one equals no number, so a missing score fails
        // here too.
        EXPECT_EQ(scoreOf(service, games.Players, user), LeaderboardContract::PlayersScore);
        // The time is rounded before it is turned into a score, so the expected value has to take
        // the same step.
        EXPECT_EQ(scoreOf(service, games.Time, user), LeaderboardContract::TimeScore(LeaderboardContract::RoundedTime(solve.Time)));
        EXPECT_EQ(scoreOf(service, games.Moves, user), LeaderboardContract::MovesScore(solve.Moves));
    }
}

class VerifiedSolveTest : public ::testing::TestWithParam<Backend> {
protected:
    // The last argument allows verified solves only and also turns on the logging of refusals that
    // `log` is searched for. Each test gets a fresh fixture, and so a service and store of its
    // own.
    ServiceUnderTest service{GetParam(), true, ServiceClock::Virtual, {}, 4, true};
    testing_support::LogCapture log;
};

TEST_P(VerifiedSolveTest, GenuineSolveOfEverySphereIsAcceptedAndRanked) { expectEveryLevelRanked(service); }

TEST_P(VerifiedSolveTest, RegularModeRanksTheTimeAlone) {
    const Ticket t = ticketFor(service, 0);
    const GenuineSolve solve = testing_support::SolveFromSeed(0, t.seed, t.text);
    service.AdvanceClock(600);
    ASSERT_EQ(service.Post(LeaderboardProtocol::SolvePath, solveBody("casual", t.text, solve, false)).status, 200);
    EXPECT_TRUE(scoreOf(service, LeaderboardContract::Games[0].Time, "casual").has_value());
    EXPECT_FALSE(scoreOf(service, LeaderboardContract::Games[0].Moves, "casual").has_value());
}

// Each forgery, made from a genuine solve, and what the service answers it with. None of
// them may leave a score anywhere.
struct Forgery {
    const char* name;
    int status;
    const char* code;
    // Changes the body (and may move the service's clock) before it is sent.
    std::function<void(json& body, GenuineSolve& solve, ServiceUnderTest& service, const Ticket& other)> forge;
};

// The body holds a JSON copy of the record, so edits to solve.Record are not sent until this
// writes them back.
void rerecord(json& body, const GenuineSolve& solve) { body["record"] = solve.Record.ToJson(); }

const Forgery Forgeries[] = {
    {"AnotherSeed", 422, "not_solved",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket& other) {
         // The record of this solve presented with a ticket of another scramble.
         solve.Record.Ticket = other.text;
         // Both copies now name a genuine, unused ticket. The moves belong to another scramble,
         // which shows only when they are replayed.
         body["ticket"] = other.text;
         rerecord(body, solve);
     }},
    {"NotSolved", 422, "not_solved",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         solve.Record.Moves.pop_back();
         // The claimed count drops along with the record, so that the answer is not_solved and not
         // moves_differ.
         body["moves"] = solve.Moves - 1;
         rerecord(body, solve);
     }},
    {"MoveCountDiffers", 422, "moves_differ", [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) { body["moves"] = solve.Moves - 3; }},
    {"TooFast", 422, "too_fast",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         // Times still rise, 0.01, 0.02, 0.03 s and so on, so the order is right and only the pace
         // is impossible.
         for (std::size_t i = 0; i < solve.Record.Moves.size(); ++i) solve.Record.Moves[i].Time = 0.01f * static_cast<float>(i + 1);
         body["time"] = 1.0;
         rerecord(body, solve);
     }},
    {"TimesOutOfOrder", 422, "times_out_of_order",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         // Needs at least seven entries. Entry 3 now carries a later time than entry 4, while the
         // moves themselves stay as they were.
         std::swap(solve.Record.Moves[3].Time, solve.Record.Moves[6].Time);
         rerecord(body, solve);
     }},
    {"LongerThanSinceTheTicket", 422, "longer_than_ticket",
     [](json& body, GenuineSolve&, ServiceUnderTest&, const Ticket&) { body["time"] = 5000.0; }},
    {"EditedMove", 422, "not_solved",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         auto& m = solve.Record.Moves.back();
         // The value always changes: 1 becomes -1 and anything else becomes 1. The count and times
         // still agree, so the replay has to find it.
         m.QuarterTurns = m.QuarterTurns == 1 ? -1 : 1;
         rerecord(body, solve);
     }},
    {"UndoOfAnotherRing", 400, "unmatched_undo",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         // Relies on the genuine solve holding at least one undo; without one the body would go
         // out unchanged and be accepted.
         for (auto& m : solve.Record.Moves)
             if (m.Undo) m.Ring += 1000;
         rerecord(body, solve);
     }},
    {"Oversized", 413, "record_too_large",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         // One entry over the limit, filled up with copies of the last move.
         solve.Record.Moves.resize(SolveRecord::MaxEntries + 1, solve.Record.Moves.back());
         rerecord(body, solve);
     }},
    {"ExpiredTicket", 410, "ticket_expired",
     [](json&, GenuineSolve&, ServiceUnderTest& service, const Ticket&) {
         // On top of the 600 s already passed, 86,400 more make the ticket 87,000 s old. The
         // request is stamped after this, so its own timestamp is current and only the ticket is
         // stale.
         service.AdvanceClock(ServiceUnderTest::TicketLifetime.count());
     }},
    {"ForgedTicket", 403, "bad_ticket",
     [](json& body, GenuineSolve& solve, ServiceUnderTest&, const Ticket&) {
         std::string t = body["ticket"].get<std::string>();
         // Exactly one character changes, whatever it was: '0' becomes '1' and all others become
         // '0'.
         t[t.size() - 1] = t.back() == '0' ? '1' : '0';
         solve.Record.Ticket = t;
         body["ticket"] = t;
         rerecord(body, solve);
     }},
};

TEST_P(VerifiedSolveTest, ForgedSolvesAreRefusedEachForItsReason) {
    for (const Forgery& f : Forgeries) {
        SCOPED_TRACE(f.name);
        const Ticket t = ticketFor(service, 1);
        // Taken in each round, though only AnotherSeed uses it.
        const Ticket other = ticketFor(service, 1);
        GenuineSolve solve = testing_support::SolveFromSeed(1, t.seed, t.text);
        // Ten minutes suit the genuine time but not the 5000 s that LongerThanSinceTheTicket
        // claims.
        service.AdvanceClock(600);
        // The forgery's name serves as the user, so the score lookups below cannot meet another
        // round's row.
        json body = solveBody(f.name, t.text, solve);
        f.forge(body, solve, service, other);
        auto answer = service.Post(LeaderboardProtocol::SolvePath, body);
        EXPECT_EQ(answer.status, f.status) << answer.body.dump();
        EXPECT_EQ(answer.ErrorCode(), f.code);
        // Walks the three games of the level through pointers to members of LevelGames.
        for (const char* LevelGames::*game : {&LevelGames::Players, &LevelGames::Time, &LevelGames::Moves})
            EXPECT_FALSE(scoreOf(service, LeaderboardContract::Games[1].*game, f.name).has_value());
        EXPECT_TRUE(log.Contains(std::string(": ") + f.code)) << "the refusal is logged with its reason";
    }
    // Checked after the loop, so it covers the log lines of all the refusals.
    EXPECT_FALSE(log.Contains(service.Keys().SecretKey));
}

TEST_P(VerifiedSolveTest, ATicketServesOneSolveOnly) {
    const Ticket t = ticketFor(service, 0);
    const GenuineSolve solve = testing_support::SolveFromSeed(0, t.seed, t.text);
    service.AdvanceClock(600);
    Tampering fixed;
    // Fixing nonce and timestamp makes the second post identical to the first, signature included.
    // The timestamp is taken after the clock has moved, so it is current.
    fixed.nonce = engine::LeaderboardSignature::NewNonce();
    fixed.timestamp = service.Now();
    const json first = solveBody("first", t.text, solve);
    ASSERT_EQ(service.Post(LeaderboardProtocol::SolvePath, first, fixed).status, 200);
    // The very same signed submission again.
    auto replayed = service.Post(LeaderboardProtocol::SolvePath, first, fixed);
    EXPECT_EQ(replayed.status, 409);
    EXPECT_EQ(replayed.ErrorCode(), "ticket_used");
    // Now with a new nonce and another user: the ticket alone is what is used up.
    auto again = service.Post(LeaderboardProtocol::SolvePath, solveBody("second", t.text, solve));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.ErrorCode(), "ticket_used");
    EXPECT_FALSE(scoreOf(service, LeaderboardContract::Games[0].Time, "second").has_value());
}

TEST_P(VerifiedSolveTest, ScoresPostedDirectlyWithThePublicKeysAreRefused) {
    for (const LevelGames& games : LeaderboardContract::Games) {
        // Players is left out because a save there registers a user, which is still answered with
        // 200 below.
        for (const char* game : {games.Time, games.Moves}) {
            SCOPED_TRACE(game);
            // The request is signed with the service's own keys, so the refusal is about the
            // direct save and not the signature.
            auto answer = service.Post(LeaderboardProtocol::SavePath, json{{"game", game}, {"user", "forger"}, {"score", 599990.0}});
            EXPECT_EQ(answer.status, 403);
            EXPECT_EQ(answer.ErrorCode(), "verified_solves_only");
            EXPECT_FALSE(scoreOf(service, game, "forger").has_value());
        }
        // Registration stays as it was.
        EXPECT_EQ(service.Post(LeaderboardProtocol::SavePath, json{{"game", games.Players}, {"user", "newcomer"}, {"score", 1.0}}).status,
                  200);
    }
}

// Runs each TEST_P once per backend; BackendName gives the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, VerifiedSolveTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return leaderboard_test::BackendName(info.param); });

TEST(VerifiedSolveClusterTest, GenuineSolvesAreRankedAndDirectSavesRefusedOnTheCluster) {
    testing_support::RedisCluster cluster;
    // One seed node is enough, as a cluster client learns the other nodes from it.
    auto store = leaderboard::RedisScoreStore::Cluster({cluster.Seeds().front()});
    // Declared after the cluster, so the server stops while the nodes still run. The clock has to
    // be virtual for expectEveryLevelRanked to move it.
    ServiceUnderTest service(store, 4, true, ServiceClock::Virtual);
    expectEveryLevelRanked(service);
    auto direct = service.Post(LeaderboardProtocol::SavePath,
                               json{{"game", LeaderboardContract::Games[2].Time}, {"user", "forger"}, {"score", 599990.0}});
    EXPECT_EQ(direct.status, 403);
}

} // namespace
