// The game's side: which game each number goes to, the score arithmetic, and when a
// submission or a statistics request counts as complete.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/services/LeaderboardSignature.h"
#include "server/SphereGames.h"
#include "tests/leaderboard/ClientFixture.h"
#include "tests/leaderboard/ServiceUnderTest.h"

namespace {

using leaderboard::RankedScore;
using leaderboard_test::ServiceUnderTest;
using Container = LeaderboardClient::StatisticsContainer;

// Between 524288 and 1048576 a float moves in steps of 1/16. 600000 - 12.3 is 599987.7, which
// rounds to 599987.6875, and taking that from 600000 gives 12.3125 instead of 12.3. The expected
// values hold this rounding, so doing the arithmetic in double would break them.
TEST(LeaderboardScores, TimeAndMovesBecomeScoresInSinglePrecision) {
    EXPECT_EQ(LeaderboardClient::TimeScore(12.3f), 599987.6875);
    EXPECT_EQ(LeaderboardClient::WorldBestTimeFromScore(599987.6875), 12.3125f);
    // Moves are subtracted from 10000, so fewer moves give a higher score, and whole numbers of
    // this size are exact.
    EXPECT_EQ(LeaderboardClient::MovesScore(25), 9975.0);
    // A score of zero turns into the full 600000, so a world best of that size means that there is
    // no real time behind it.
    EXPECT_EQ(LeaderboardClient::WorldBestTimeFromScore(0.0), 600000.0f);
}

// Scores are filed under a game's name, so a name that differed between the two tables would send
// them to a game the service did not set up. Both sides must also list the spheres in the same
// order, as they are matched by index.
TEST(LeaderboardNames, ClientAndServiceSetUpUseTheSameNineGames) {
    LeaderboardClient client;
    for (int sphere = 0; sphere < 3; ++sphere) {
        const auto& games = leaderboard::SphereGames::All[static_cast<std::size_t>(sphere)];
        EXPECT_EQ(client.PlayersGameName[sphere], games.Players);
        EXPECT_EQ(client.TimeGameName[sphere], games.Time);
        EXPECT_EQ(client.MovesGameName[sphere], games.Moves);
    }
    EXPECT_STREQ(LeaderboardClient::BottomPlayerName, "bottomplayer");
}

struct MarksCase {
    const char* name;
    std::string userID;
    bool proMode;
    // Pointers to the mark members, which let each case list the answers that arrive and the order
    // they come in.
    std::vector<bool LeaderboardClient::Statistics::*> answered;
    bool completes;
};

TEST(LeaderboardStatisticsMarks, CompleteOnlyWhenEveryAskedQueryAnswered) {
    using S = LeaderboardClient::Statistics;
    // Without a user three answers are enough. A user adds the time place, so the same three no
    // longer complete the request, and with pro mode on top all five are needed.
    const MarksCase cases[] = {
        {"no user: three answers", "", false, {&S::playersReceived, &S::winnersReceived, &S::worldTimeReceived}, true},
        {"no user: two answers", "", false, {&S::playersReceived, &S::worldTimeReceived}, false},
        {"user: time place still missing", "id", false,
         {&S::playersReceived, &S::winnersReceived, &S::worldTimeReceived}, false},
        {"user and pro: four of five", "id", true,
         {&S::playersReceived, &S::winnersReceived, &S::worldTimeReceived, &S::slowerReceived}, false},
        {"user and pro: all five", "id", true,
         {&S::playersReceived, &S::winnersReceived, &S::worldTimeReceived, &S::slowerReceived, &S::placeReceived},
         true},
    };
    ASSERT_EQ(LeaderboardClient::I, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int completions = 0;
        S request(c.userID, 0, c.proMode, [&](Container) { ++completions; });
        for (auto mark : c.answered) {
            request.*mark = true;
            // Checked after each mark and not just after the last, so a request that completes too
            // early, or more than once, shows in the count.
            request.CheckSuccess();
        }
        EXPECT_EQ(completions, c.completes ? 1 : 0);
        // Completing clears the marks, so the same answers again are needed to complete again.
        request.CheckSuccess();
        EXPECT_EQ(completions, c.completes ? 1 : 0);
    }
}

class LeaderboardClientTest : public leaderboard_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        StartGame(service.Endpoint());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // client without checking it first.
        ASSERT_TRUE(client->HasService());
    }

    // Reads the store directly, past the client and HTTP, so the tests see the score as it was
    // saved and not as the client converts it back. A fresh nonce is made for each call, and an
    // empty result means that no score was found.
    std::optional<double> storedScore(const std::string& game, const std::string& user) {
        std::optional<RankedScore> found;
        service.Store().GetRank({engine::LeaderboardSignature::NewNonce(), std::chrono::seconds(60)}, game, user,
                                found);
        return found ? std::optional(found->Score) : std::nullopt;
    }

    // Built with the fixture, before SetUp runs, so the endpoint is there when the game starts.
    ServiceUnderTest service;
};

TEST_F(LeaderboardClientTest, BestTimeRoundTripsThroughTheServiceInSinglePrecision) {
    int sent = 0;
    client->SendUserTime("Player000000001", 0, 12.3f, [&] { ++sent; });
    Settle();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(storedScore("Two Color Sphere", "Player000000001"), 599987.6875);

    std::vector<Container> received;
    client->RequestStatistics("", 0, false, [&](Container c) { received.push_back(c); });
    Settle();
    ASSERT_EQ(received.size(), 1u);
    // The time comes back as 12.3125, not the 12.3 that was sent, because it is worked out from
    // the stored score.
    EXPECT_EQ(received[0].WorldBestTime, 12.3125f);
    EXPECT_EQ(received[0].Winners, 1);
    // Saving a time makes a winner but not a player: players are counted from registrations, and
    // nobody was registered here.
    EXPECT_EQ(received[0].Players, 0);
}

struct LimitCase {
    const char* name;
    float time;
    int moves;
    bool timeSaved;
    bool movesSaved;
};

TEST_F(LeaderboardClientTest, TimesAndMovesBelowTheMinimumsAreNotSubmitted) {
    // The minimums themselves are accepted. The second case takes the closest float below the
    // minimum time and one move fewer, so it fails if either comparison is off by the smallest
    // step. The last case shows that each half is judged separately.
    const LimitCase cases[] = {
        {"at both minimums", LeaderboardClient::MinTime, LeaderboardClient::MinMoves, true, true},
        {"just below both", std::nextafter(LeaderboardClient::MinTime, 0.0f), LeaderboardClient::MinMoves - 1,
         false, false},
        {"25 moves", 30.0f, 25, true, true},
        {"a time below, moves enough", 9.0f, 40, false, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A user for each case, since a score saved by an earlier case would otherwise be found by
        // the check for nothing saved.
        const std::string user = "limits" + std::to_string(index++);
        int completions = 0;
        client->SendUserTimeAndMoves(user, 1, c.time, c.moves, [&] { ++completions; });
        Settle();
        auto time = storedScore("Four Color Sphere", user);
        auto moves = storedScore("Four Color Sphere Moves", user);
        EXPECT_EQ(time.has_value(), c.timeSaved);
        EXPECT_EQ(moves.has_value(), c.movesSaved);
        if (time) {
            EXPECT_EQ(*time, static_cast<double>(LeaderboardClient::TimeMod - c.time));
        }
        if (moves) {
            EXPECT_EQ(*moves, 10000.0 - c.moves);
        }
        // A half skipped by a minimum counts as confirmed: every submission completes once.
        EXPECT_EQ(completions, 1);
        // Both marks are clear again after completion, even when a half was skipped, so the next
        // submission starts from a clean state.
        EXPECT_FALSE(client->TimeSent());
        EXPECT_FALSE(client->MovesSent());
    }
    // The third case has index 2 and 25 moves: 10000 - 25 = 9975.
    EXPECT_EQ(storedScore("Four Color Sphere Moves", "limits2"), 9975.0);
}

// A submission with only one half must not wait for the other. The marks are checked in between,
// since one left set by the time would carry over into the moves submission.
TEST_F(LeaderboardClientTest, SingleHalfSubmissionsCompleteOnTheirOneConfirmation) {
    int timeOnly = 0;
    client->SendUserTime("Solo", 2, 45.5f, [&] { ++timeOnly; });
    Settle();
    EXPECT_EQ(timeOnly, 1);
    EXPECT_FALSE(client->TimeSent());
    EXPECT_FALSE(client->MovesSent());

    int movesOnly = 0;
    client->SendUserMoves("Solo", 2, 60, [&] { ++movesOnly; });
    Settle();
    EXPECT_EQ(movesOnly, 1);
    // 45.5 is a multiple of 1/16, so nothing is lost in single precision and the score is exactly
    // 599954.5.
    EXPECT_EQ(storedScore("Zorveks Sphere", "Solo"), static_cast<double>(600000.0f - 45.5f));
    EXPECT_EQ(storedScore("Zorveks Sphere Moves", "Solo"), 9940.0);
}

TEST_F(LeaderboardClientTest, StatisticsCompleteAfterThreeOrFiveAnswers) {
    client->SendNewUser("First", 0);
    client->SendNewUser("Second", 0);
    client->SendNewUser("Third", 0);
    client->SendUserTimeAndMoves("First", 0, 20.0f, 40, [] {});
    // Settled before the next submission because the client's sent marks are not kept per user,
    // and a second submission under way would share them with the first.
    Settle();
    client->SendUserTimeAndMoves("Second", 0, 15.0f, 50, [] {});
    Settle();

    std::vector<Container> anonymous;
    client->RequestStatistics("", 0, false, [&](Container c) { anonymous.push_back(c); });
    // Read before Settle, while no answer has been handled, so this is the number of queries
    // asked: three without a user, and five below with a user in pro mode.
    EXPECT_EQ(client->ScoreBoard()->Outstanding(), 3);
    Settle();
    ASSERT_EQ(anonymous.size(), 1u);
    EXPECT_EQ(anonymous[0].Players, 3);
    EXPECT_EQ(anonymous[0].Winners, 2);
    EXPECT_EQ(anonymous[0].WorldBestTime, 15.0f);
    // Places stay at zero when no user is given, as neither of the two place queries is sent.
    EXPECT_EQ(anonymous[0].TimePlace, 0);
    EXPECT_EQ(anonymous[0].MovesPlace, 0);

    std::vector<Container> pro;
    client->RequestStatistics("First", 0, true, [&](Container c) { pro.push_back(c); });
    EXPECT_EQ(client->ScoreBoard()->Outstanding(), 5);
    Settle();
    ASSERT_EQ(pro.size(), 1u);
    EXPECT_EQ(pro[0].Players, 3);
    EXPECT_EQ(pro[0].TimePlace, 2);   // 20 s, behind Second's 15 s
    EXPECT_EQ(pro[0].MovesPlace, 1);  // 40 moves, ahead of Second's 50
}

// An empty game still has to answer each query. If it gave no answer, the request would stay open
// and the callback would not be called.
TEST_F(LeaderboardClientTest, NobodyRegisteredGivesNoPlayers) {
    std::vector<Container> received;
    client->RequestStatistics("", 2, false, [&](Container c) { received.push_back(c); });
    Settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Players, 0);
    EXPECT_EQ(received[0].Winners, 0);
}

// The client keeps one current request, and an answer marks whichever request is current when it
// arrives. The second call replaces the first, which therefore never completes.
TEST_F(LeaderboardClientTest, LateAnswersOfAnEarlierRequestLandInTheNewerOne) {
    client->SendNewUser("A", 0);
    client->SendNewUser("B", 0);
    Settle();

    int firstCompleted = 0;
    std::vector<Container> second;
    client->RequestStatistics("", 0, false, [&](Container) { ++firstCompleted; });
    client->RequestStatistics("", 1, false, [&](Container c) { second.push_back(c); });
    Settle();
    EXPECT_EQ(firstCompleted, 0);
    // The first request's three answers complete the second one with the two-colour
    // figures. Completing cleared all five marks, so its own three answers, which arrive
    // next, cannot complete it again.
    ASSERT_EQ(second.size(), 1u);
    // The two players are A and B, who registered for sphere 0, although this request was for
    // sphere 1.
    EXPECT_EQ(second[0].Players, 2);
    // The second request's own answers came afterwards and wrote over the figures: nobody is
    // registered for sphere 1.
    EXPECT_EQ(client->CurrentStatistics()->Container.Players, 0);
    EXPECT_TRUE(client->CurrentStatistics()->playersReceived);
    // No user was given, so the time place was not asked and its mark stays clear.
    EXPECT_FALSE(client->CurrentStatistics()->slowerReceived);
}

TEST_F(LeaderboardClientTest, RegistrationIsConfirmedInTheServiceLog) {
    client->SendNewUser("Newcomer", 1);
    Settle();
    // A registration is stored as a score of 1 in the sphere's players game, so counting that
    // game's entries counts the players.
    EXPECT_EQ(storedScore("Four Color Players", "Newcomer"), 1.0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Score saved");
}

// Called directly, the score board throws on an empty name. Called through the client, the same
// refusal ends up in the log and the game goes on, so the calls below must not throw.
TEST_F(LeaderboardClientTest, EmptyUserIdIsRefusedAtTheCallWithoutStoppingTheGame) {
    EXPECT_THROW(client->ScoreBoard()->SaveUserScore("Two Color Players", "", 1.0, nullptr), std::invalid_argument);
    EXPECT_THROW(client->ScoreBoard()->GetUserRanking("Two Color Players", "", nullptr), std::invalid_argument);

    int completions = 0;
    client->SendNewUser("", 0);
    client->RequestStatistics("", 0, true, [&](Container) { ++completions; });
    Settle();
    EXPECT_EQ(completions, 0);  // the moves place was never asked, so the request stays open
    EXPECT_TRUE(log.Contains("Leaderboard call refused: The user name must not be empty"));
}

TEST_F(LeaderboardClientTest, WithoutAServiceEveryOperationDoesNothing) {
    // SetUp has already started a game with a service, so that one is stopped before another is
    // started without an endpoint.
    StopGame();
    StartGame(std::nullopt);
    EXPECT_FALSE(client->HasService());
    int completions = 0;
    client->SendNewUser("x", 0);
    client->SendUserTime("x", 0, 20.0f, [&] { ++completions; });
    client->RequestStatistics("x", 0, true, [&](Container) { ++completions; });
    // A few frames give a callback that was queued by mistake the chance to run before the count
    // is checked.
    for (int i = 0; i < 3; ++i) game->Frame();
    EXPECT_EQ(completions, 0);
    // No request object is made at all, so code that reads the current statistics must allow for
    // null.
    EXPECT_EQ(client->CurrentStatistics(), nullptr);
}

} // namespace
