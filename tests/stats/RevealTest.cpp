// The win panel's reveal: figures count up digit by digit and groups come up one after
// another, all in game time, and a tap brings the next group at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/tween/PanelTween.h"
#include "tests/stats/StatisticsSceneFixture.h"
#include "ui/GamePrefs.h"

namespace {

using Container = LeaderboardClient::StatisticsContainer;

class RevealTest : public stats_test::StatisticsSceneFixture {
protected:
    // A result of 65.3 s and 70 moves whose figures have come: 120 players, 50 % succeeded,
    // world best 31.5 s, quicker than 83 %, 7th by moves.
    void Result(bool pro) {
        StartGame(std::nullopt);
        GamePrefs::SetProModeOn(pro);
        Win(0, 65.3f, 70);
        controller().OnStatisticsReceived(Container{120, 61, 31.5f, 10, 7});
    }
    int group() { return controller().CurrentRevealingGroup(); }
    std::string players() { return TextOf(controller().NumberOfPlayersText); }
};

TEST_F(RevealTest, FiguresCountUpInGameTimeAndStandStillWhilePaused) {
    Result(false);
    controller().ShowStatistics();
    EXPECT_EQ(group(), 1);
    EXPECT_EQ(players(), "000 players");
    EXPECT_EQ(TextOf(controller().SphereNameText), "Tried to solve Two Color Sphere");

    engine::Time::setTimeScale(0.0f);
    RunFor(3.0);
    EXPECT_EQ(players(), "000 players");
    EXPECT_EQ(group(), 1);
    engine::Time::setTimeScale(1.0f);

    // Each figure climbs one character code per digit every 0.05 s after the first 0.3 s.
    std::vector<std::string> seenPlayers{players()}, seenBest;
    for (int frame = 0; frame < 600; ++frame) {
        game->Frame();
        if (players() != seenPlayers.back()) seenPlayers.push_back(players());
        if (Shown(controller().YourBestTimeText)) {
            const std::string best = TextOf(controller().YourBestTimeText);
            if (seenBest.empty() || best != seenBest.back()) seenBest.push_back(best);
        }
    }
    EXPECT_EQ(seenPlayers, (std::vector<std::string>{"000 players", "110 players", "120 players"}));
    EXPECT_EQ(seenBest, (std::vector<std::string>{"Your best time: 00:00", "Your best time: 01:01",
                                                  "Your best time: 01:02", "Your best time: 01:03",
                                                  "Your best time: 01:04", "Your best time: 01:05"}));
    EXPECT_EQ(TextOf(controller().SuccessfulPlayersText), "Only 50% succeeded");
    EXPECT_EQ(TextOf(controller().WorldBestTimeText), "World best time: 00:31");
    EXPECT_EQ(TextOf(controller().QuickerThanText), "You were quicker than 83%");
    // Outside pro mode the hidden pro lines do not keep the reveal going.
    EXPECT_LT(group(), 7);
    EXPECT_FALSE(controller().StatisticsPro->activeSelf());
}

TEST_F(RevealTest, GroupsComeUpEveryDelayAndATapBringsTheNextAtOnce) {
    Result(true);
    const float delay = controller().StatisticSegmentsDelay;
    ASSERT_GT(delay, 0.1f);
    controller().ShowStatistics();
    std::vector<float> upAt{engine::Time::time()};
    while (group() < 3) {
        const int before = group();
        game->Frame();
        if (group() != before) upAt.push_back(engine::Time::time());
    }
    for (std::size_t i = 1; i < upAt.size(); ++i) {
        EXPECT_GT(upAt[i] - upAt[i - 1], delay);
        EXPECT_LT(upAt[i] - upAt[i - 1], delay + 0.05f + 2.0f * static_cast<float>(backend.frameTime()));
    }

    // Paused, groups wait as well.
    engine::Time::setTimeScale(0.0f);
    RunFor(3.0);
    EXPECT_EQ(group(), 3);
    engine::Time::setTimeScale(1.0f);

    // The tap: group 3 (the world best time) stands complete at once...
    RunFor(0.1);
    ASSERT_EQ(group(), 3);
    Tap();
    const float tappedAt = engine::Time::time();
    EXPECT_EQ(group(), 4);
    const engine::PanelTween* world = controller().StatisticTweens[3].Tweens[0];
    EXPECT_TRUE(world->gameObject().activeSelf());
    EXPECT_EQ(world->progress(), 1.0f);
    // ...and the next one waits the whole delay from the tap.
    while (group() == 4) game->Frame();
    EXPECT_GT(engine::Time::time() - tappedAt, delay);

    // In pro mode the reveal goes on until the pro lines are up and counted.
    RunFor(5.0);
    EXPECT_EQ(group(), 7);
    EXPECT_EQ(TextOf(controller().BestMovesText), "Your best moves: 70");
    EXPECT_EQ(TextOf(controller().MovesPlaceText), "7th among the players");
    EXPECT_EQ(TextOf(controller().YourBestTimeText), "Your best time: 01:05:300");
    EXPECT_TRUE(controller().StatisticsPro->activeSelf());

    // Taps past the last group change nothing.
    Tap();
    EXPECT_EQ(group(), 7);
}

TEST_F(RevealTest, TapsBringEveryGroupAndResetHidesThemAll) {
    Result(true);
    controller().ShowStatistics();
    for (int i = 0; i < 6; ++i) {
        Tap();
        game->Frame();
    }
    EXPECT_EQ(group(), 7);
    for (const auto& g : controller().StatisticTweens)
        for (const engine::PanelTween* part : g.Tweens) EXPECT_TRUE(part->gameObject().activeSelf());
    // The figures still count; the tap only brings the lines.
    EXPECT_NE(players(), "120 players");
    RunFor(2.0);
    EXPECT_EQ(players(), "120 players");

    controller().Reset();
    for (const auto& g : controller().StatisticTweens)
        for (const engine::PanelTween* part : g.Tweens) {
            EXPECT_FALSE(part->gameObject().activeSelf());
            EXPECT_FALSE(part->isOpen());
        }
    Tap();
    EXPECT_EQ(group(), 7);  // no reveal under way: the tap does nothing
}

TEST_F(RevealTest, AWinWithoutAResultLeavesTheLoadingPanel) {
    StartGame(std::nullopt);
    // A tutorial win records nothing but still asks for the panel.
    controller().ShowStatistics();
    RunFor(5.0);
    EXPECT_TRUE(controller().StatisticsGrey->gameObject().activeSelf());
    EXPECT_TRUE(controller().StatisticsLoading->isOpen());
    EXPECT_TRUE(built.WinPanel.LoadingLabel->text.rfind("Loading statistics", 0) == 0);
    controller().Reset();
    EXPECT_FALSE(controller().StatisticsLoading->gameObject().activeSelf());
}

} // namespace
