// The menu's statistics screen: the figures of the chosen sphere at once, the parts a
// player sees according to what he has solved, the loading dots, the glows and sharing.
#include <gtest/gtest.h>

#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/services/Analytics.h"
#include "server/SphereGames.h"
#include "stats/StatisticsTexts.h"
#include "stats/UIStatitsicsScreen.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/GenuineSolve.h"
#include "tests/support/ScreenBoxes.h"
#include "tests/stats/StatisticsSceneFixture.h"
#include "ui/GamePrefs.h"

namespace {

using leaderboard_test::ServiceUnderTest;

class StatisticsScreenTest : public stats_test::StatisticsSceneFixture {
protected:
    void SetUp() override {
        StatisticsSceneFixture::SetUp();
        // Four-colour sphere: 50 registered, 20 solvers from 40.0 s up, moves from 30 up.
        const auto& games = leaderboard::SphereGames::All[1];
        std::vector<std::pair<std::string, double>> players, times, moves;
        for (int i = 0; i < 50; ++i) players.emplace_back("seed" + std::to_string(i), 1.0);
        for (int i = 0; i < 20; ++i) {
            times.emplace_back("seed" + std::to_string(i), LeaderboardClient::TimeScore(40.0f + 2.0f * i));
            moves.emplace_back("seed" + std::to_string(i), LeaderboardClient::MovesScore(30 + i));
        }
        service.Store().SaveScores(games.Players, players);
        service.Store().SaveScores(games.Time, times);
        service.Store().SaveScores(games.Moves, moves);
        StartGame(service.Endpoint());
        RecordFor = testing_support::GenuineRecords(service.TicketKey());
        open();
    }
    void open() {
        built.Screen.Panel->toggle();
        game->Frame();
    }
    UIStatitsicsScreen& screen() { return *built.Screen.Screen; }
    static bool shown(const engine::GameObject* o) { return UIStatitsicsScreen::IsShown(o); }
    static bool shown(const engine::Text* t) { return UIStatitsicsScreen::IsShown(&t->gameObject()); }
    void choose(int sphere) {
        built.Screen.SphereButtons[static_cast<std::size_t>(sphere)]->Click();
        EXPECT_TRUE(shown(screen().LoadingText));
        EXPECT_FALSE(shown(screen().Stats));
        ASSERT_TRUE(FramesUntil([&] { return screen().StatisticsReceived(); }));
    }
    // A regular win of the four-colour sphere, as the win sequence records it.
    void solve(float time, int moves) {
        controller().SendNewPlayer(1);
        Win(1, time, moves);
        Settle();
        GamePrefs::SetRegular(1, true);
        GamePrefs::SetRegularPlus(1, true);
        controller().Reset();
    }

    ServiceUnderTest service;
};

TEST_F(StatisticsScreenTest, UnsolvedSphereShowsOnlyTheGeneralFigures) {
    built.Screen.SphereButtons[1]->Click();
    // No user id: players, solvers and the world best only.
    EXPECT_EQ(built.Client->ScoreBoard()->Outstanding(), 3);
    ASSERT_TRUE(FramesUntil([&] { return screen().StatisticsReceived(); }));
    EXPECT_EQ(TextOf(screen().TitleText), "Four Color Sphere");
    EXPECT_EQ(TextOf(screen().SphereNameText), "Tried to solve Four Color Sphere");
    EXPECT_EQ(TextOf(screen().NumberOfPlayersText), "50 players");
    EXPECT_EQ(TextOf(screen().SuccessfulPlayersText), "Only 40% succeeded");
    EXPECT_EQ(TextOf(screen().WorldBestTimeText), "World best time: 00:40");
    EXPECT_FALSE(shown(screen().LoadingText));
    EXPECT_TRUE(shown(screen().Stats));
    EXPECT_EQ(screen().Stats->transform().localPosition().y, screen().StatisticsRegularNoProY);
    for (const engine::GameObject* hidden : {screen().IncludingYou, screen().PlayersWhoSolved, screen().ShareButton,
                                             screen().ProStats, &screen().YourBestTimeText->gameObject(),
                                             &screen().QuickerThanText->gameObject()})
        EXPECT_FALSE(shown(hidden)) << hidden->name();
}

TEST_F(StatisticsScreenTest, SolvedSphereAddsTheOwnFiguresAndTheProFiguresWithStoredMoves) {
    // Each case is a new player on the same service, so the second one counts the first.
    struct Case {
        const char* name;
        bool pro;
        float time;
        const char* players;
        const char* succeeded;
        const char* quicker;
    };
    const Case cases[] = {
        // 4th fastest of 21 solvers: (21 - 4) / 21
        {"solved outside pro mode", false, 45.0f, "51 players", "Only 41% succeeded", "You were quicker than 80%"},
        // 6th of 22, behind 40, 42, 44, 45 (the first player) and 46
        {"solved in pro mode", true, 47.0f, "52 players", "Only 42% succeeded", "You were quicker than 72%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PreferencesStore fresh;
        engine::PlayerPrefs::SetStore(&fresh);
        StopGame();
        StartGame(service.Endpoint());
        open();
        GamePrefs::SetProModeOn(c.pro);
        solve(c.time, 33);  // 4th by moves, behind 30, 31 and 32
        choose(1);
        EXPECT_EQ(TextOf(screen().NumberOfPlayersText), c.players);
        EXPECT_EQ(TextOf(screen().SuccessfulPlayersText), c.succeeded);
        EXPECT_EQ(TextOf(screen().YourBestTimeText), c.pro ? "Your best time: 00:47:000" : "Your best time: 00:45");
        EXPECT_EQ(TextOf(screen().QuickerThanText), c.quicker);
        EXPECT_TRUE(shown(screen().ShareButton));
        EXPECT_TRUE(shown(screen().IncludingYou));
        EXPECT_TRUE(shown(screen().PlayersWhoSolved));
        EXPECT_EQ(shown(screen().ProStats), c.pro);
        EXPECT_EQ(screen().Stats->transform().localPosition().y,
                  c.pro ? screen().StatisticsRegularWithProY : screen().StatisticsRegularNoProY);
        if (c.pro) {
            EXPECT_EQ(TextOf(screen().BestMovesText), "Your best moves: 33");
            EXPECT_EQ(TextOf(screen().MovesPlaceText), "4th among the players");
        }

        built.Screen.ShareButton->Click();
        const std::string sentence = c.pro ? "I just solved 4 Color Sphere, a unique complicated puzzle, in 0 minutes 47 "
                                             "seconds 0 milliseconds and 33 moves!"
                                           : "I just solved 4 Color Sphere, a unique complicated puzzle, in 0 minutes and "
                                             "45 seconds!";
        EXPECT_TRUE(log.Contains("Share: '" + sentence + "'"));
        EXPECT_EQ(backend.clipboard().Last(), sentence);
        EXPECT_TRUE(built.CopiedNote->activeSelf());
        engine::PlayerPrefs::SetStore(&prefs);
        StopGame();
    }
}

// The fullest screen, a sphere solved in pro mode, on a screen 1280 units high (a 9:16
// phone, as this one, or any landscape one): its parts stand clear of each other.
TEST_F(StatisticsScreenTest, TheFullestScreenCoversNoneOfItsParts) {
    GamePrefs::SetProModeOn(true);
    solve(47.0f, 33);
    choose(1);
    using testing_support::BoxOf;
    ASSERT_TRUE(shown(screen().ProStats));
    ASSERT_TRUE(shown(screen().ShareButton));
    const std::vector<testing_support::ScreenBox> parts{
        BoxOf("the sphere buttons", built.Screen.SphereButtons[0]->transform().parent()->gameObject()),
        BoxOf("the figures", *screen().Stats),
        BoxOf("the pro figures", *screen().ProStats),
        BoxOf("Share", *screen().ShareButton),
        BoxOf("Back", built.Screen.CloseButton->gameObject()),
    };
    EXPECT_EQ(testing_support::Covering(parts), std::vector<std::string>{});
}

TEST_F(StatisticsScreenTest, NoSuccessShowsTheWorldBestAsZero) {
    // 1 solver of 200 players is below one percent.
    const auto& games = leaderboard::SphereGames::All[0];
    std::vector<std::pair<std::string, double>> players;
    for (int i = 0; i < 200; ++i) players.emplace_back("many" + std::to_string(i), 1.0);
    service.Store().SaveScores(games.Players, players);
    service.Store().SaveScores(games.Time, {{"many0", LeaderboardClient::TimeScore(50.0f)}});
    choose(0);
    EXPECT_EQ(TextOf(screen().SuccessfulPlayersText), "Only 0% succeeded");
    EXPECT_EQ(TextOf(screen().WorldBestTimeText), "World best time: 00:00");
    choose(2);  // nobody at all
    EXPECT_EQ(TextOf(screen().NumberOfPlayersText), "0 players");
    EXPECT_EQ(TextOf(screen().WorldBestTimeText), "World best time: 00:00");
    EXPECT_EQ(TextOf(screen().TitleText), "Zorvek's Sphere");
}

TEST_F(StatisticsScreenTest, OpeningAGlowingSphereSwitchesItsGlowOff) {
    engine::Component* glows[3];
    for (int i = 0; i < 3; ++i) {
        glows[i] = canvas->AddComponent<engine::Canvas>();  // any component: only its enabled flag counts
        screen().SpheresGlowAnimations[static_cast<std::size_t>(i)] = glows[i];
    }
    engine::Component* button = canvas->AddComponent<engine::Canvas>();
    screen().ButtonGlowAnimation = button;
    glows[0]->setEnabled(false);
    GamePrefs::SetGlow(1, true);
    GamePrefs::SetGlow(2, true);

    const std::size_t eventsBefore = engine::Analytics::Current().Recorded().size();
    choose(1);
    EXPECT_FALSE(glows[1]->enabled());
    EXPECT_EQ(GamePrefs::Glow(1), 0);
    EXPECT_TRUE(button->enabled());
    choose(2);
    EXPECT_FALSE(glows[2]->enabled());
    EXPECT_FALSE(button->enabled());
    EXPECT_EQ(GamePrefs::Glow(2), 0);

    const auto events = engine::Analytics::Current().Recorded();
    ASSERT_EQ(events.size(), eventsBefore + 2);
    EXPECT_EQ(events[eventsBefore].name, "statisticsOpen");
    EXPECT_EQ(std::get<int32_t>(events[eventsBefore].params.at("sphere")), 1);
    EXPECT_EQ(std::get<int32_t>(events[eventsBefore + 1].params.at("sphere")), 2);
}

TEST_F(StatisticsScreenTest, LoadingLabelCyclesItsDotsWhileTheAnswerIsAwaited) {
    service.StopServer();
    built.Screen.SphereButtons[0]->Click();
    engine::Text* label = built.Screen.LoadingLabel;
    const float delay = content::StatisticsValues.LoadingDotDelay;
    std::vector<std::string> seen{label->text};
    std::vector<float> at{engine::Time::time()};
    while (seen.size() < 6) {
        game->Frame();
        if (label->text != seen.back()) {
            seen.push_back(label->text);
            at.push_back(engine::Time::time());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading statistics", "Loading statistics.", "Loading statistics..",
                                              "Loading statistics...", "Loading statistics", "Loading statistics."}));
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], delay, backend.frameTime() * 1.5);
    // The service is gone: the label stays with its dots, no figures come.
    FramesUntil([&] { return log.Contains("Exception : "); });
    RunFor(1.0);
    EXPECT_TRUE(shown(screen().LoadingText));
    EXPECT_FALSE(shown(screen().Stats));
    EXPECT_FALSE(screen().StatisticsReceived());

    // Closing the screen stops it; the back button closes it.
    built.Screen.CloseButton->Click();
    RunFor(1.0);
    EXPECT_FALSE(built.Screen.Root->activeSelf());
}

// Once the figures are in, the loading label is moved out of sight but stays active: its
// dots must stand still there, or the screen would be redrawn for them forever.
TEST_F(StatisticsScreenTest, TheHiddenLoadingLabelsDotsStandStill) {
    choose(1);
    engine::Text* label = built.Screen.LoadingLabel;
    ASSERT_TRUE(label->gameObject().activeInHierarchy());
    ASSERT_FALSE(shown(screen().LoadingText));
    const std::string before = label->text;
    RunFor(3.0);
    EXPECT_EQ(label->text, before);

    // Shown again for the next sphere, the dots go on.
    service.StopServer();
    built.Screen.SphereButtons[0]->Click();
    ASSERT_TRUE(shown(screen().LoadingText));
    RunFor(content::StatisticsValues.LoadingDotDelay * 1.5);
    EXPECT_NE(label->text, before);
}

} // namespace
