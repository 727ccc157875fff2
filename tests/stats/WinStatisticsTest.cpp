// After a win the panel shows the figures that counting the service's scores gives; only
// better results are submitted; a failing service leaves the loading panel and the game on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/tween/PanelTween.h"
#include "platform/services/LeaderboardSignature.h"
#include "platform/services/Settings.h"
#include "content/ReplaySpheres.h"
#include "server/EmbeddedLeaderboard.h"
#include "server/SqliteScoreStore.h"
#include "tests/support/GenuineSolve.h"
#include "server/ScoreStore.h"
#include "server/SphereGames.h"
#include "tests/leaderboard/MisbehavingServer.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "stats/StatisticsTexts.h"
#include "tests/stats/StatisticsSceneFixture.h"
#include "tests/support/TempDirectory.h"
#include "ui/GamePrefs.h"

namespace {

using leaderboard_test::ServiceUnderTest;

// Scores of other players, and the figures that counting them gives for one result.
struct Seed {
    // Players are named seed0, seed1 and so on, and times[i] and moves[i] belong to seed i.
    // Neither list may be longer than this number, or there would be winners who never registered.
    int registered = 0;
    std::vector<float> times;
    std::vector<int> moves;

    // Writes straight into the store, past the client. The sphere is used as an index without a
    // check, so it must be 0 to 2.
    void Into(leaderboard::ScoreStore& store, int sphere) const {
        const auto& games = leaderboard::SphereGames::All[static_cast<std::size_t>(sphere)];
        std::vector<std::pair<std::string, double>> players, timeScores, moveScores;
        // A registration is a score of 1, the same value the game's own registration leaves on the
        // players' board.
        for (int i = 0; i < registered; ++i) players.emplace_back("seed" + std::to_string(i), 1.0);
        // The board holds scores, not seconds, and a faster time has the higher score. The
        // client's own conversion is used so that seeded and submitted results rank on one scale.
        for (std::size_t i = 0; i < times.size(); ++i)
            timeScores.emplace_back("seed" + std::to_string(i), LeaderboardClient::TimeScore(times[i]));
        for (std::size_t i = 0; i < moves.size(); ++i)
            moveScores.emplace_back("seed" + std::to_string(i), LeaderboardClient::MovesScore(moves[i]));
        store.SaveScores(games.Players, players);
        store.SaveScores(games.Time, timeScores);
        store.SaveScores(games.Moves, moveScores);
    }
};

struct Counted {
    // succeeded and slower are whole percents, and place is the rank by moves. The place by time
    // is not kept, as it serves only to work out slower.
    int players, succeeded, slower, place;
    float worldBest;
};

// The player counted in: registered, with a time and (in pro mode) a move count.
Counted Count(const Seed& seed, float time, int moves) {
    // Works out the figures from the seed alone, without asking the service, so that the panel is
    // checked against an independent count.
    Counted c{};
    c.players = seed.registered + 1;
    // The player counts as a winner too. With ManyPlayers that is 98 winners among 241 players,
    // 40.66%, shown as 40.
    const int winners = static_cast<int>(seed.times.size()) + 1;
    float best = time;
    int faster = 0;
    for (float t : seed.times) {
        best = std::min(best, t);
        // Compares scores rather than seconds, because the service ranks by score: two times that
        // turn into the same score are a tie, and a tie does not push the player back.
        if (LeaderboardClient::TimeScore(t) > LeaderboardClient::TimeScore(time)) ++faster;
    }
    const int timePlace = faster + 1;
    c.succeeded = static_cast<int>(static_cast<float>(winners) / static_cast<float>(c.players) * 100.0f);
    // The same rule as SlowerPercent. For 65.3 s in ManyPlayers, 25 seeded times are faster, so
    // the place is 26 and (98 - 26) / 98 gives 73%.
    c.slower = timePlace == 1 ? 100
                              : static_cast<int>(static_cast<float>(winners - timePlace) /
                                                 static_cast<float>(winners) * 100.0f);
    // Only strictly fewer moves rank ahead, so equal counts share the better place. With 58 moves
    // in ManyPlayers, 29 players are ahead and the place is 30.
    c.place = 1 + static_cast<int>(std::count_if(seed.moves.begin(), seed.moves.end(), [&](int m) { return m < moves; }));
    // The best time goes to a score and back, as it does on its way through the service, so the
    // expected value carries the same loss of precision as the one shown.
    c.worldBest = LeaderboardClient::WorldBestTimeFromScore(LeaderboardClient::TimeScore(best));
    return c;
}

// Fixed numbers without chance, so the expected figures are the same on each run. More players are
// registered than have won, which keeps the success percent below 100.
Seed ManyPlayers() {
    Seed seed;
    seed.registered = 240;
    // Times run from 31.5 s to about 163 s in steps of 1.37 s, which puts the results of the tests
    // in the middle of the field as well as at its front.
    for (int i = 0; i < 97; ++i) seed.times.push_back(31.5f + static_cast<float>(i) * 1.37f);
    // Steps of 7 modulo 80 scatter the counts over 36 to 115, so the order by moves differs from
    // the order by time and a mix-up of the two boards would show. From i = 80 on values repeat,
    // which adds ties.
    for (int i = 0; i < 97; ++i) seed.moves.push_back(36 + (i * 7) % 80);
    return seed;
}

class WinStatisticsTest : public stats_test::StatisticsSceneFixture {
protected:
    void SetUp() override {
        StatisticsSceneFixture::SetUp();
        // The three spheres get the same seed, so Count holds for whichever one a test plays. This
        // is done before the game starts, so its first query already finds the other players.
        for (int sphere = 0; sphere < 3; ++sphere) seed.Into(service.Store(), sphere);
        StartGame(service.Endpoint());
        // The records that go with the wins are made with the ticket key of this very service, so
        // the two sides agree on it.
        RecordFor = testing_support::GenuineRecords(service.TicketKey());
    }

    // Reads the score directly from the service's store, not through the client or the panel, so
    // it shows what was really accepted. Empty when the user has no score on that board.
    std::optional<double> stored(const std::string& game, const std::string& user) {
        std::optional<leaderboard::RankedScore> found;
        // Each lookup brings a new nonce, so no two of them share one.
        service.Store().GetRank({engine::LeaderboardSignature::NewNonce(), std::chrono::seconds(60)}, game, user,
                                found);
        return found ? std::optional(found->Score) : std::nullopt;
    }

    // The win sequence's calls: the result at once, the panel after its delay.
    void WinAndShow(int sphere, float time, int moves) {
        Win(sphere, time, moves);
        // Stands for the delay between the win and the panel. The figures may arrive during it or
        // after it, and callers of this helper must not depend on which.
        RunFor(1.5);
        controller().ShowStatistics();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run and fail after this message.
        ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); })) << "no figures arrived";
        RunFor(6.0);  // every group up and every figure counted
    }

    Seed seed = ManyPlayers();
    ServiceUnderTest service;
};

TEST_F(WinStatisticsTest, PanelShowsTheCountedFiguresInRegularAndProMode) {
    struct Case {
        const char* name;
        int sphere;
        bool pro;
        float time;
        int moves;
    };
    // The two rows play different spheres, so the result submitted by the first is not on the
    // boards that the second is counted against.
    const Case cases[] = {
        {"regular, two-colour", 0, false, 65.3f, 70},
        {"pro, eight-colour", 2, true, 97.46f, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePrefs::SetProModeOn(c.pro);
        // Registration comes first and is given time to finish, because the player is one of the
        // players that the panel counts.
        controller().SendNewPlayer(c.sphere);
        Settle();
        WinAndShow(c.sphere, c.time, c.moves);

        // The expected figures start from the recorded time, not the raw one: 97.46 s is recorded
        // and ranked as 97.5 s.
        const float recorded = StatisticsController::RoundedTime(c.time);
        const Counted n = Count(seed, recorded, c.moves);
        const StatisticsController& s = controller();
        EXPECT_EQ(TextOf(s.SphereNameText), StatisticsTexts::SphereLine(c.sphere));
        EXPECT_EQ(TextOf(s.NumberOfPlayersText), std::to_string(n.players) + " players");
        EXPECT_EQ(TextOf(s.SuccessfulPlayersText), "Only " + std::to_string(n.succeeded) + "% succeeded");
        EXPECT_EQ(TextOf(s.YourBestTimeText), "Your best time: " + StatisticsTexts::TimeToString(recorded, c.pro));
        EXPECT_EQ(TextOf(s.WorldBestTimeText), "World best time: " + StatisticsTexts::TimeToString(n.worldBest, c.pro));
        EXPECT_EQ(TextOf(s.QuickerThanText), "You were quicker than " + std::to_string(n.slower) + "%");
        EXPECT_TRUE(Shown(s.QuickerThanText));
        EXPECT_EQ(s.StatisticsPro->activeSelf(), c.pro);
        // The regular block has two resting heights, and the one used depends on whether the pro
        // block is shown with it.
        EXPECT_EQ(s.StatisticsRegular->transform().localPosition().y,
                  c.pro ? s.StatisticsRegularWithProY : s.StatisticsRegularNoProY);
        if (c.pro) {
            EXPECT_EQ(TextOf(s.BestMovesText), "Your best moves: " + std::to_string(c.moves));
            EXPECT_EQ(TextOf(s.MovesPlaceText), std::to_string(n.place) + StatisticsTexts::GetNumberAddendum(n.place) +
                                                    " among the players");
            EXPECT_TRUE(Shown(s.MovesPlaceText));
        }
        EXPECT_FALSE(s.StatisticsLoading->isOpen());
        // Prints shown and counted figures side by side, so a run's output can be compared by eye.
        // Nothing is checked here.
        std::cout << "[figures] " << c.name << ": " << TextOf(s.NumberOfPlayersText) << " | "
                  << TextOf(s.SuccessfulPlayersText) << " | " << TextOf(s.YourBestTimeText) << " | "
                  << TextOf(s.WorldBestTimeText) << " | " << TextOf(s.QuickerThanText) << " | "
                  << (c.pro ? TextOf(s.BestMovesText) + " | " + TextOf(s.MovesPlaceText) : std::string("-"))
                  << "  (counted: " << n.players << " players, " << n.succeeded << "%, world "
                  << n.worldBest << " s, quicker than " << n.slower << "%, place " << n.place << ")\n";
        // Clears the panel and its figures, so the next row waits for its own answer instead of
        // finding this one's.
        controller().Reset();
    }
}

TEST_F(WinStatisticsTest, OnlyABetterResultIsSubmitted) {
    // Outside pro mode the moves are left out, and the rows about fewer moves would have nothing
    // to test.
    GamePrefs::SetProModeOn(true);
    controller().SendNewPlayer(1);
    Settle();
    const std::string user = controller().UserID();
    ASSERT_EQ(user.size(), 15u);
    LeaderboardClient* client = built.Client;

    // The starting point for the rows below: 80.04 s is recorded as 80.0, and 60 moves score 10000
    // - 60 = 9940.
    WinAndShow(1, 80.04f, 60);
    EXPECT_EQ(stored("Four Color Sphere", user), LeaderboardClient::TimeScore(80.0f));
    EXPECT_EQ(stored("Four Color Sphere Moves", user), 9940.0);
    EXPECT_EQ(GamePrefs::BestTime(1), 80.0f);
    controller().Reset();

    struct Case {
        const char* name;
        float time;
        int moves;
        int firstCalls;  // what goes out at once: a submission, or the five statistics queries
        float bestTime;
        int bestMoves;
    };
    // The order of the rows matters, as each starts from the bests that the one before it left,
    // beginning with 80.0 s and 60 moves. The last two columns are the bests after the row. An
    // equal result is not better, and time and moves improve separately: 71.26 s with 64 moves
    // records 71.3 but keeps 52.
    const Case cases[] = {
        {"slower, more moves: nothing submitted", 95.0f, 75, 5, 80.0f, 60},
        {"equal time, equal moves: nothing submitted", 80.0f, 60, 5, 80.0f, 60},
        {"fewer moves only: the moves", 99.0f, 52, 1, 80.0f, 52},
        {"faster only: the time", 71.26f, 64, 1, 71.3f, 52},
        {"faster and fewer: both, in one solve", 60.0f, 40, 1, 60.0f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win(1, c.time, c.moves);
        // Read straight after the win, before a frame can run and handle an answer. With something
        // to submit, the one submission goes out alone; with nothing to submit, the five queries
        // go out at once.
        EXPECT_EQ(client->ScoreBoard()->Outstanding(), c.firstCalls);
        controller().ShowStatistics();
        ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); }));
        // Lets what is still under way finish before the store is read.
        Settle();
        EXPECT_EQ(GamePrefs::BestTime(1), c.bestTime);
        EXPECT_EQ(GamePrefs::BestMoves(1), c.bestMoves);
        // The service must hold the best and not the latest result: after the first row it still
        // has the score of 80.0 s, not of 95.0 s.
        EXPECT_EQ(stored("Four Color Sphere", user), LeaderboardClient::TimeScore(c.bestTime));
        EXPECT_EQ(stored("Four Color Sphere Moves", user), LeaderboardClient::MovesScore(c.bestMoves));
        EXPECT_EQ(controller().BestTime(), c.bestTime);
        controller().Reset();
    }
}

TEST_F(WinStatisticsTest, AWinFasterOrShorterThanTheServiceTakesStillShowsItsFigures) {
    // The service takes no time under MinTime and no move count under MinMoves: such a
    // half is not sent, and the player stands ahead of everything it holds.
    struct Case {
        const char* name;
        int sphere;
        bool pro;
        float time;
        int moves;
    };
    // Bests stay between rows, so order matters. The fourth row plays the sphere of the third:
    // 30.0 s does not beat 9.5 s, but 14 moves beat 30. The fifth returns to the sphere of the
    // second, where 8.0 s and 12 moves were recorded locally and never sent, so neither of its
    // halves is better.
    const Case cases[] = {
        {"regular, two moves on the two-colour sphere", 0, false, 4.2f, 2},
        {"pro, both halves too small", 1, true, 8.0f, 12},
        {"pro, the time too small, the moves sent", 2, true, 9.5f, 30},
        {"pro, only fewer moves, too few to send", 2, true, 30.0f, 14},
        {"pro, nothing better, the service has never ranked the player", 1, true, 45.0f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePrefs::SetProModeOn(c.pro);
        controller().SendNewPlayer(c.sphere);
        Settle();
        WinAndShow(c.sphere, c.time, c.moves);
        const std::string user = controller().UserID();
        const auto& games = leaderboard::SphereGames::All[static_cast<std::size_t>(c.sphere)];
        const StatisticsController& s = controller();
        EXPECT_FALSE(s.StatisticsLoading->isOpen());
        EXPECT_TRUE(Shown(s.QuickerThanText));
        // The panel shows the locally stored best, not the time of this win. In the fourth row
        // that is 9.5 s, although the win took 30.0 s.
        EXPECT_EQ(TextOf(s.YourBestTimeText),
                  "Your best time: " + StatisticsTexts::TimeToString(GamePrefs::BestTime(c.sphere), c.pro));
        if (GamePrefs::BestTime(c.sphere) < LeaderboardClient::MinTime) {
            // A time too small to send must leave no trace on the board, yet the player is shown
            // ahead of 100%.
            EXPECT_FALSE(stored(games.Time, user));
            EXPECT_EQ(TextOf(s.QuickerThanText), "You were quicker than 100%");
        }
        if (c.pro) {
            EXPECT_TRUE(Shown(s.MovesPlaceText));
            // Checked only when the best itself could be sent. In the fourth row the best is 14
            // moves while the score sent for 30 belongs to the row before, so comparing the two
            // would be wrong.
            if (GamePrefs::BestMoves(c.sphere) >= LeaderboardClient::MinMoves) {
                EXPECT_EQ(stored(games.Moves, user), LeaderboardClient::MovesScore(GamePrefs::BestMoves(c.sphere)));
            }
            if (GamePrefs::BestMoves(c.sphere) < LeaderboardClient::MinMoves) {
                // The place comes from the local best here: with fewer moves than the service
                // takes, the player stands first whatever the board holds.
                EXPECT_EQ(TextOf(s.MovesPlaceText), "1st among the players");
            }
        }
        controller().Reset();
    }
}

TEST_F(WinStatisticsTest, RegistrationIsSentOncePerSphereWithOneId) {
    controller().SendNewPlayer(0);
    const std::string user = controller().UserID();
    // Repeated at once, with no frame run since the first call, so the second call cannot rely on
    // an answer having come.
    controller().SendNewPlayer(0);
    controller().SendNewPlayer(2);
    Settle();
    EXPECT_EQ(GamePrefs::UserID(), user);
    // Finds the first character outside the alphabet; npos means there is none.
    EXPECT_EQ(user.find_first_not_of(StatisticsController::UserIDAlphabet), std::string::npos);
    EXPECT_EQ(stored("Two Color Players", user), 1.0);
    EXPECT_EQ(stored("Zorveks Sphere Players", user), 1.0);
    // Sphere 1 was never asked for. Registering is per sphere, while the id is shared by them.
    EXPECT_FALSE(stored("Four Color Players", user));
    EXPECT_EQ(GamePrefs::NewPlayerSent(0), 1);
    EXPECT_EQ(GamePrefs::NewPlayerSent(1), 0);

    // A new run reads the id and the marks back and sends nothing again.
    StopGame();
    // The preferences survive the stop, which is what lets a new run know its id and the spheres
    // already sent.
    StartGame(service.Endpoint());
    controller().SendNewPlayer(0);
    // Checked without running a frame: a registration sent again would be outstanding at this
    // point.
    EXPECT_EQ(built.Client->ScoreBoard()->Outstanding(), 0);
    EXPECT_EQ(controller().UserID(), user);
}

// The figures can come before or after the panel is asked for. Here they come first: they are kept
// without showing anything, and ShowStatistics then goes straight to the groups.
TEST_F(WinStatisticsTest, FiguresBeforeThePanelSkipTheLoadingPanel) {
    controller().SendNewPlayer(0);
    Win(0, 40.0f, 30);
    ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); }));
    EXPECT_FALSE(controller().StatisticsRegular->activeSelf());  // not asked for yet
    controller().ShowStatistics();
    EXPECT_FALSE(controller().StatisticsLoading->gameObject().activeSelf());
    EXPECT_TRUE(controller().StatisticsGrey->gameObject().activeSelf());
    EXPECT_TRUE(controller().RevealingGroups());
    EXPECT_TRUE(Shown(controller().NumberOfPlayersText));
}

// The other order: the panel is asked for before a frame has run, so no answer can be there yet.
// The loading panel opens, and the arrival of the figures alone, without a second call, replaces
// it.
TEST_F(WinStatisticsTest, PanelFirstShowsLoadingUntilTheFiguresCome) {
    controller().SendNewPlayer(0);
    Win(0, 40.0f, 30);
    controller().ShowStatistics();
    EXPECT_TRUE(controller().StatisticsLoading->gameObject().activeSelf());
    EXPECT_TRUE(controller().StatisticsLoading->isOpen());
    EXPECT_FALSE(controller().StatisticsRegular->activeSelf());
    ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); }));
    // Asks isOpen and not activeSelf, since what counts here is that the panel has been told to
    // close.
    EXPECT_FALSE(controller().StatisticsLoading->isOpen());
    EXPECT_TRUE(controller().StatisticsRegular->activeSelf());
}

TEST_F(WinStatisticsTest, WithdrawnPanelShowsNothingAndLateFiguresWaitForTheNextShow) {
    controller().SendNewPlayer(0);
    Win(0, 40.0f, 30);
    controller().ShowStatistics();
    // Withdraws the wish to show the panel but not the request for the figures. They still arrive
    // and are kept, but they neither open the regular panel nor close the loading one.
    controller().CancelDisplay();
    ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); }));
    EXPECT_FALSE(controller().StatisticsRegular->activeSelf());
    EXPECT_TRUE(controller().StatisticsLoading->gameObject().activeSelf());  // nothing hidden

    // The figures are already in, so this call shows them at once without waiting for a frame.
    controller().ShowStatistics();
    EXPECT_TRUE(controller().StatisticsRegular->activeSelf());
    // Unlike CancelDisplay, Reset takes down what is on screen, down to the single texts, so that
    // the next win starts from an empty panel.
    controller().Reset();
    EXPECT_FALSE(controller().StatisticsGrey->gameObject().activeSelf());
    EXPECT_FALSE(controller().StatisticsRegular->activeSelf());
    EXPECT_FALSE(controller().NumberOfPlayersText->gameObject().activeSelf());
}

TEST_F(WinStatisticsTest, FiguresOfALevelLeftBeforeTheyCameAreNotShownForTheNextWin) {
    controller().SendNewPlayer(0);
    Settle();
    Win(0, 40.0f, 30);
    // Called while the answer is still on its way. Reset must also disown that answer, or it would
    // count as the figures of whatever win comes next.
    controller().Reset();  // the player went on before the answer came
    // Gives the old answer time to arrive, so that the check below tests that it was dropped and
    // not merely that it is late.
    Settle();
    RunFor(0.5);
    EXPECT_FALSE(controller().StatisticsReceived());
    // The next win records nothing (a tutorial's): its panel waits, showing no old figures.
    controller().ShowStatistics();
    RunFor(1.0);
    EXPECT_TRUE(controller().StatisticsLoading->gameObject().activeSelf());
    EXPECT_FALSE(controller().StatisticsRegular->activeSelf());
    EXPECT_FALSE(controller().RevealingGroups());
}

// The game's own service, filled by other players through the game's own client.
class EmbeddedServiceTest : public stats_test::StatisticsSceneFixture {
protected:
    void SetUp() override {
        StatisticsSceneFixture::SetUp();
        // Start gives back the endpoint that the game connects to, so the service has to be
        // started first. The replay spheres are passed in for checking the solves that clients
        // send.
        StartGame(embedded.Start(settings, dir.Path(), content::ReplaySpheres()));
        ASSERT_TRUE(embedded.Running());
        // Waited for before the database is opened a second time below. A fatal failure in SetUp
        // also keeps the test body from running.
        ASSERT_TRUE(embedded.WaitUntilReady());
        // The other players' results are the operator's to write: the game's own service
        // takes scores from clients only as verified solves.
        leaderboard::SqliteScoreStore other(embedded.DatabasePath());
        // Only sphere 2 is filled, so a test in this fixture that plays another sphere cannot use
        // Count with this seed.
        seed.Into(other, 2);
        // The ticket key is derived from the secret key in the same settings that Start was given,
        // so the game's records match what the service expects.
        RecordFor = testing_support::GenuineRecords(leaderboard::EmbeddedLeaderboard::TicketKeyFor(settings.LeaderboardSecretKey()));
    }
    engine::Settings settings;
    testing_support::TempDirectory dir;
    // Declared after dir and so destroyed before it: the service is gone before the folder that
    // holds its database.
    leaderboard::EmbeddedLeaderboard embedded;
    Seed seed = ManyPlayers();
};

// The same figures as in the pro mode row above, this time through the real service and its
// database file.
TEST_F(EmbeddedServiceTest, WinShowsTheCountedFiguresFromTheGamesOwnService) {
    GamePrefs::SetProModeOn(true);
    controller().SendNewPlayer(2);
    Settle();
    Win(2, 88.88f, 61);
    controller().ShowStatistics();
    ASSERT_TRUE(FramesUntil([&] { return controller().StatisticsReceived(); }));
    RunFor(6.0);
    // 88.88 s is recorded as 88.9 s. Of the seeded times 42 are faster, so the place is 43 and 55
    // / 98 gives 56%. With 61 moves 32 players are ahead, which makes the place 33rd.
    const Counted n = Count(seed, 88.9f, 61);
    const StatisticsController& s = controller();
    EXPECT_EQ(TextOf(s.NumberOfPlayersText), std::to_string(n.players) + " players");
    EXPECT_EQ(TextOf(s.SuccessfulPlayersText), "Only " + std::to_string(n.succeeded) + "% succeeded");
    EXPECT_EQ(TextOf(s.YourBestTimeText), "Your best time: 01:28:900");
    EXPECT_EQ(TextOf(s.WorldBestTimeText), "World best time: " + StatisticsTexts::TimeToString(n.worldBest, true));
    EXPECT_EQ(TextOf(s.QuickerThanText), "You were quicker than " + std::to_string(n.slower) + "%");
    EXPECT_EQ(TextOf(s.MovesPlaceText),
              std::to_string(n.place) + StatisticsTexts::GetNumberAddendum(n.place) + " among the players");
    std::cout << "[figures] embedded service: " << TextOf(s.NumberOfPlayersText) << " | "
              << TextOf(s.SuccessfulPlayersText) << " | " << TextOf(s.WorldBestTimeText) << " | "
              << TextOf(s.QuickerThanText) << " | " << TextOf(s.MovesPlaceText) << "  (counted: " << n.players
              << ", " << n.succeeded << "%, " << n.worldBest << " s, " << n.slower << "%, place " << n.place << ")\n";
}

// --- a service that fails -------------------------------------------------------------------

class FailingServiceTest : public stats_test::StatisticsSceneFixture {
protected:
    // Short limits keep these tests quick, since each has to sit through a failure. The read limit
    // of 300 ms is what ends the wait for a server that accepts and then says nothing.
    static engine::LeaderboardTransport::Limits quick() {
        engine::LeaderboardTransport::Limits limits;
        limits.ConnectTimeout = std::chrono::milliseconds(500);
        limits.ReadTimeout = std::chrono::milliseconds(300);
        return limits;
    }
    // Each call makes new keys. The tests turn on how the address behaves and not on the keys'
    // values.
    static engine::LeaderboardEndpoint at(const std::string& url) {
        auto keys = engine::LeaderboardKeys::Generate();
        return {url, keys.ApiKey, keys.SecretKey};
    }

    // A win against the service; the panel must stay loading while the game goes on.
    void ExpectLoadingStays() {
        controller().SendNewPlayer(0);
        Win(0, 40.0f, 30);
        controller().ShowStatistics();
        // Taken before the failure, so the frames that pass while the call is failing count as
        // well.
        const long long before = engine::Time::frameCount();
        // Waits for the failure to be logged. Without this the checks below could pass merely
        // because the call had not failed yet.
        EXPECT_TRUE(FramesUntil([&] { return log.Contains("Exception : "); })) << log.All();
        Settle();
        RunFor(3.0);
        // Shows that the game loop was not held up by the failing call: the frames kept coming
        // while it waited and afterwards.
        EXPECT_GT(engine::Time::frameCount(), before + 100);
        EXPECT_FALSE(controller().StatisticsReceived());
        EXPECT_TRUE(controller().StatisticsGrey->gameObject().activeSelf());
        EXPECT_TRUE(controller().StatisticsLoading->gameObject().activeSelf());
        EXPECT_TRUE(controller().StatisticsLoading->isOpen());
        EXPECT_FALSE(controller().StatisticsRegular->activeSelf());
        // No group was filled, not even with zeros or a placeholder.
        EXPECT_EQ(TextOf(controller().NumberOfPlayersText), "");
        // Every line the service's failures wrote is the fixed one.
        for (const auto& line : log.Lines())
            if (line.text.find("xception") != std::string::npos) {
                EXPECT_EQ(line.text.rfind("Exception : ", 0), 0u);
            }
        // The best is still recorded locally.
        EXPECT_EQ(GamePrefs::BestTime(0), 40.0f);
    }
};

TEST_F(FailingServiceTest, UnreachableServiceLeavesTheLoadingPanel) {
    // Nothing listens at this address, so the failure is in connecting, before any request is
    // read.
    StartGame(at(leaderboard_test::UnusedLoopbackUrl()), quick());
    ExpectLoadingStays();
}

TEST_F(FailingServiceTest, GarbageAnswersLeaveTheLoadingPanel) {
    // Two kinds of wrong answer: one that cannot be parsed, and one that parses but lacks the
    // expected form. Both must end like a failed connection.
    for (auto mode : {leaderboard_test::MisbehavingServer::Mode::NotJson,
                      leaderboard_test::MisbehavingServer::Mode::WrongShape}) {
        SCOPED_TRACE(static_cast<int>(mode));
        leaderboard_test::MisbehavingServer server(mode);
        StartGame(at(server.Url()), quick());
        ExpectLoadingStays();
        StopGame();
        // The next round waits for an exception line. One left over from this round would satisfy
        // it at once.
        log.Clear();
    }
}

TEST_F(FailingServiceTest, SlowServiceLeavesTheLoadingPanel) {
    // Silent accepts the call and holds back its answer, so it is the read limit that ends the
    // wait and not a refused connection.
    leaderboard_test::MisbehavingServer server(leaderboard_test::MisbehavingServer::Mode::Silent);
    StartGame(at(server.Url()), quick());
    ExpectLoadingStays();
    // Lets go of the calls the server is still holding before the game is stopped.
    server.Release();
    StopGame();
}

TEST_F(FailingServiceTest, WithoutAServiceTheWinStillRecordsAndTheLoadingPanelStays) {
    // No endpoint at all. Nothing is sent and no exception line can be waited for, so this test
    // runs a fixed time instead of using ExpectLoadingStays.
    StartGame(std::nullopt);
    controller().SendNewPlayer(0);
    Win(0, 40.0f, 30);
    controller().ShowStatistics();
    RunFor(3.0);
    // Recording the best does not depend on a service being set up. The panel has no figures to
    // show and stays in its loading state.
    EXPECT_EQ(GamePrefs::BestTime(0), 40.0f);
    EXPECT_FALSE(controller().StatisticsReceived());
    EXPECT_TRUE(controller().StatisticsLoading->isOpen());
}

} // namespace
