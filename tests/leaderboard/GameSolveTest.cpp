// The whole game against a real service on loopback: a level scrambles from the service's
// ticket, the game keeps its moves through quitting and continuing, and a win goes to the
// leaderboard only as a solve the service has replayed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/StandaloneSphere.h"
#include "core/LeaderboardContract.h"
#include "core/SolveCheck.h"
#include "core/Sphere.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/LeaderboardLog.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardSignature.h"
#include "platform/services/Random.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "stats/LeaderboardClient.h"
#include "stats/StatisticsController.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenBoxes.h"
#include "ui/GamePrefs.h"

namespace {

using leaderboard_test::ServiceClock;
using leaderboard_test::ServiceUnderTest;
using testing_support::BoxOf;
using testing_support::GameHarness;
using testing_support::ScreenBox;
using testing_support::ScopedPreferences;
using nlohmann::json;

int32_t opposite(int32_t q) { return q == 2 ? 2 : -q; }

class GameSolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        GamePrefs::SetLastAssembledType(2);
        GamePrefs::SetRated(true);
        LeaderboardClient::UseEndpoint(service.Endpoint());
        engine::LeaderboardLog::SetDebug(true);
    }
    void TearDown() override {
        engine::LeaderboardLog::SetDebug(false);
        LeaderboardClient::UseEndpoint(std::nullopt);
    }

    // The two-colour level, started at once; the wait for the ticket is long enough that
    // only the service's answer ends it, unless the test says otherwise.
    std::unique_ptr<GameHarness> start(float ticketWait = 1000.0f, int serviceSeconds = 25) {
        content::GameSceneOptions o;
        o.startLevel = LevelType::TwoColors;
        auto h = std::make_unique<GameHarness>(o);
        h->game.animator->TicketWaitSeconds = ticketWait;
        EXPECT_TRUE(untilPlayable(*h));
        // The player looks first: whatever move solves it, the solve is long enough to rank.
        h->Seconds(LeaderboardContract::MinTime + 1.0f);
        // The service's clock stands still while the test plays; a person's play takes time.
        service.AdvanceClock(serviceSeconds);
        return h;
    }
    // Frames until the start animation has handed over; the service answers in between.
    static bool untilPlayable(GameHarness& h) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < 60 && !h.game.switcher->CurrentSphere; ++i) h.Frames(1);
        while (h.game.animator->WaitingForTicket()) {
            h.Frames(1);
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::yield();
        }
        return h.UntilPlayable();
    }
    static Sphere& sphere(GameHarness& h) { return *h.game.switcher->CurrentSphere; }
    // Frames until every call of the game's client has been answered.
    static void settle(GameHarness& h) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        LeaderboardClient* client = LeaderboardClient::I;
        while (client && client->ScoreBoard() && client->ScoreBoard()->Outstanding() > 0) {
            h.Frames(1);
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the service's answers did not arrive";
            std::this_thread::yield();
        }
        h.Frames(1);
    }

    // The player finishes the solve: every turn still on the sphere (the scramble's and the
    // player's own) taken back, one move every half second of play. The moves land as a
    // snap lands them, counted and recorded with the play clock.
    static void finishSolve(GameHarness& h, const std::vector<SolveRecord::Move>& scramble) {
        Sphere& s = sphere(h);
        std::vector<SolveRecord::Move> stack = scramble;
        for (const auto& m : s.Record.Moves) {
            if (m.Undo) stack.pop_back();
            else stack.push_back(m);
        }
        for (auto it = stack.rbegin(); it != stack.rend() && !s.SidesWhole(); ++it) {
            h.Seconds(0.5f);  // the play clock runs between the moves, as for a person
            ASSERT_TRUE(s.ApplyTurn(it->Ring, opposite(it->QuarterTurns)));
            ++s.Rotations;
            s.Record.Moves.push_back({it->Ring, opposite(it->QuarterTurns), s.TimeElapsed, false});
        }
        ASSERT_TRUE(s.SidesWhole());
    }
    // The scramble the ticket's seed gives, rebuilt on a sphere of its own.
    static std::vector<SolveRecord::Move> scrambleOf(const std::string& ticket) {
        const auto a = ticket.find('.', 2), b = ticket.find('.', a + 1);
        const uint64_t seed = std::stoull(ticket.substr(a + 1, b - a - 1), nullptr, 16);
        content::StandaloneSphere own(LevelType::TwoColors);
        own.sphere().Silent = true;
        own.sphere().UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
        own.sphere().FinishScramble();
        return own.sphere().ScrambleLog;
    }
    std::optional<double> timeScore(const std::string& user) {
        std::optional<leaderboard::RankedScore> found;
        service.Store().GetRank({engine::LeaderboardSignature::NewNonce(), std::chrono::seconds(60)},
                                LeaderboardContract::Games[0].Time, user, found);
        return found ? std::optional(found->Score) : std::nullopt;
    }
    // The win sequence runs, the statistics panel comes up, and the service has answered.
    void win(GameHarness& h) {
        h.Seconds(8.0f);
        settle(h);
        h.Seconds(2.0f);
        settle(h);
    }

    ScopedPreferences prefs;
    testing_support::LogCapture log;
    ServiceUnderTest service{leaderboard_test::Backend::Sqlite, true, ServiceClock::VirtualFromNow, {}, 4, true};
};

TEST_F(GameSolveTest, AGenuineSolveOfTheGameIsReplayedAndRanked) {
    auto h = start();
    const std::string ticket = sphere(*h).Record.Ticket;
    ASSERT_FALSE(ticket.empty()) << "the scramble came from the service's ticket" << log.All();
    EXPECT_EQ(sphere(*h).ScrambleLog, scrambleOf(ticket)) << "the start arrangement is the one the seed gives";
    ASSERT_TRUE(h->Run(testing_support::TwoColorTurnDrag));
    ASSERT_EQ(sphere(*h).Record.Moves.size(), 1u) << "the real drag is in the record";
    EXPECT_GT(sphere(*h).Record.Moves[0].Time, 0.0f);
    EXPECT_LE(sphere(*h).Record.Moves[0].Time, sphere(*h).TimeElapsed) << "the play clock when the move landed";
    finishSolve(*h, scrambleOf(ticket));
    win(*h);
    EXPECT_TRUE(log.Contains("Solve verified"));
    EXPECT_FALSE(StatisticsController::I->ResultNotSent());
    EXPECT_EQ(timeScore(GamePrefs::UserID()), LeaderboardContract::TimeScore(GamePrefs::BestTime(0)));
}

TEST_F(GameSolveTest, AGameContinuedAfterQuittingStillVerifies) {
    std::string ticket;
    // A move and its undo, then quit. The two-colour sphere is small: now and then the
    // seed leaves it one move from solved, and the drag solves it; such a game is not the
    // one this test is about, so it is played again from a new ticket.
    const float noBest = GamePrefs::BestTime(0);
    for (int attempt = 0; attempt < 6; ++attempt) {
        auto h = start(1000.0f, 0);
        ticket = sphere(*h).Record.Ticket;
        ASSERT_TRUE(h->Run(testing_support::TwoColorTurnDrag));
        if (sphere(*h).SidesWhole()) {
            h->Quit();
            GamePrefs::SetSavedSphere(1, "");
            GamePrefs::SetSolveRecord(1, "");
            GamePrefs::SetBestTime(0, noBest);  // else only a faster win would be sent
            ticket.clear();
            continue;
        }
        ASSERT_EQ(sphere(*h).Record.Moves.size(), 1u);
        // The undo key, pressed again should a frame have missed it.
        for (int i = 0; i < 3 && sphere(*h).Record.Moves.size() < 2; ++i) ASSERT_TRUE(h->Run("key U\nwait 1 seconds\n"));
        ASSERT_EQ(sphere(*h).Record.Moves.size(), 2u);
        ASSERT_TRUE(sphere(*h).Record.Moves[1].Undo);
        h->Quit();
        break;
    }
    ASSERT_FALSE(ticket.empty());
    service.AdvanceClock(25);
    const std::string savedGame = GamePrefs::SavedSphere(1);
    ASSERT_FALSE(savedGame.empty()) << "the game was saved at quitting";
    auto h = start();
    EXPECT_EQ(sphere(*h).Record.Ticket, ticket) << log.All();
    ASSERT_EQ(sphere(*h).Record.Moves.size(), 2u) << "the move and its undo came back with the game";
    EXPECT_TRUE(sphere(*h).Record.Moves[1].Undo);
    EXPECT_EQ(sphere(*h).Rotations, 1);
    EXPECT_EQ(GamePrefs::SavedSphere(1), savedGame) << "the saved game's own text is untouched";
    finishSolve(*h, scrambleOf(ticket));
    win(*h);
    EXPECT_TRUE(log.Contains("Solve verified"));
    EXPECT_TRUE(timeScore(GamePrefs::UserID()).has_value());
}

TEST_F(GameSolveTest, AWinWithoutATicketCountsOnThisDeviceAndSendsNothing) {
    // The service does not answer before the scramble must begin.
    auto h = start(0.0f);
    ASSERT_TRUE(sphere(*h).Record.Ticket.empty());
    finishSolve(*h, sphere(*h).ScrambleLog);
    win(*h);
    EXPECT_LT(GamePrefs::BestTime(0), 1e6f) << "the best time is kept here";
    EXPECT_TRUE(StatisticsController::I->ResultNotSent());
    EXPECT_FALSE(log.Contains("Solve verified"));
    EXPECT_FALSE(log.Contains(engine::LeaderboardProtocol::SolvePath)) << "no solve went out";
    EXPECT_FALSE(timeScore(GamePrefs::UserID()).has_value());
    EXPECT_TRUE(StatisticsController::I->ResultNotSentText->gameObject().activeInHierarchy())
        << "the win's panel says the result stayed here";
}

TEST_F(GameSolveTest, TheDevelopersWinIsNeverSent) {
    auto h = start();
    ASSERT_FALSE(sphere(*h).Record.Ticket.empty());
    h->game.switcher->SimulateWin();
    win(*h);
    EXPECT_TRUE(StatisticsController::I->ResultNotSent());
    EXPECT_FALSE(timeScore(GamePrefs::UserID()).has_value());
    // Nobody is on this sphere's board: the panel shows no world best, not the empty board's.
    StatisticsController& stats = *StatisticsController::I;
    ASSERT_TRUE(stats.StatisticsReceived());
    stats.ShowStatistics();
    h->Seconds(6.0f);
    EXPECT_EQ(stats.WorldBestTimeText->text, "World best time: 00:00");
    EXPECT_FALSE(log.Contains("Solve verified"));
    EXPECT_FALSE(log.Contains(engine::LeaderboardProtocol::SolvePath)) << "no solve went out";
}

// A run given its own seed (--seed) scrambles the same every time, so the service's seed
// must not replace it: no ticket is asked for and its wins stay here.
TEST_F(GameSolveTest, ARunWithItsOwnSeedScramblesTheSameEveryTimeAndSendsNothing) {
    std::vector<SolveRecord::Move> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        GamePrefs::SetSavedSphere(1, "");  // a new scramble each time, not the saved game
        // Whatever else draws from the game's random numbers (a new player's id) differs.
        engine::Random::InitState(run);
        content::GameSceneOptions o;
        o.startLevel = LevelType::TwoColors;
        o.scrambleSeed = 7;
        GameHarness h(o);
        h.game.animator->TicketWaitSeconds = 1000.0f;  // were a ticket asked for, the start would wait
        ASSERT_TRUE(untilPlayable(h));
        EXPECT_TRUE(sphere(h).Record.Ticket.empty());
        if (run == 0) first = sphere(h).ScrambleLog;
        else EXPECT_EQ(sphere(h).ScrambleLog, first) << "the same seed, the same scramble";
        ASSERT_FALSE(first.empty());
        if (run == 1) {
            h.Seconds(LeaderboardContract::MinTime + 1.0f);
            finishSolve(h, sphere(h).ScrambleLog);
            win(h);
            EXPECT_TRUE(StatisticsController::I->ResultNotSent());
        }
    }
    EXPECT_FALSE(log.Contains(engine::LeaderboardProtocol::TicketPath)) << "no ticket was asked for";
    EXPECT_FALSE(log.Contains(engine::LeaderboardProtocol::SolvePath)) << "no solve went out";
}

// The note that a result stayed here, and the figures' cards, laid out at the screen shapes
// players have: none covers another, the congratulation above or the button below.
TEST_F(GameSolveTest, TheNotSentNoteAndTheFiguresCoverNothingOfTheWin) {
    struct Case {
        const char* name;
        int width, height;
        bool pro;
    };
    const Case cases[] = {
        {"phone 9:16, regular", 360, 640, false}, {"phone 9:16, pro", 360, 640, true},
        {"tall phone, pro", 432, 960, true},      {"landscape, regular", 1280, 720, false},
        {"landscape, pro", 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePrefs::SetProModeOn(c.pro);
        content::GameSceneOptions o;
        o.startLevel = LevelType::FourColors;
        GameHarness h(o, c.width, c.height);
        // No ticket: the result stays here and the panel says so.
        h.game.animator->TicketWaitSeconds = 0.0f;
        ASSERT_TRUE(h.UntilPlayable());
        h.game.switcher->SimulateWin();
        StatisticsController& stats = *StatisticsController::I;
        for (int i = 0; i < 40 && !(stats.StatisticsReceived() && h.game.animator->StatisticsShown()); ++i) h.Seconds(0.5f);
        ASSERT_TRUE(stats.StatisticsReceived());
        ASSERT_TRUE(h.game.animator->StatisticsShown());
        h.Seconds(6.0f);  // every group up
        ASSERT_TRUE(stats.ResultNotSent());

        std::vector<ScreenBox> panel;
        const engine::GameObject& note = stats.ResultNotSentText->transform().parent()->gameObject();
        ASSERT_TRUE(note.activeInHierarchy());
        panel.push_back(BoxOf("the not-sent note", note));
        panel.push_back(BoxOf("the figures' card", *stats.StatisticsRegular));
        if (c.pro) panel.push_back(BoxOf("the pro card", *stats.StatisticsPro));
        std::vector<ScreenBox> win{BoxOf("the congratulation", *h.game.win.congratulations)};
        for (const engine::Button* b : {h.game.win.continueButton, h.game.win.retryButton})
            if (b->gameObject().activeInHierarchy()) win.push_back(BoxOf("the button below", b->gameObject()));

        std::vector<ScreenBox> all = panel;
        all.insert(all.end(), win.begin(), win.end());
        EXPECT_EQ(testing_support::Covering(all), std::vector<std::string>{});
        for (const ScreenBox& b : panel) {
            EXPECT_GE(b.rect.y, 0.0f) << b.name << " leaves the screen";
            EXPECT_LE(b.rect.max().y, static_cast<float>(c.height)) << b.name << " leaves the screen";
        }
    }
}

} // namespace
