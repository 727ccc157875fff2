// The win's statistics panel laid out over the win at the screen shapes players have: its
// cards, and the note that a result stayed on this device, cover neither each other nor
// the congratulation above them nor the button below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "stats/LeaderboardClient.h"
#include "stats/StatisticsController.h"
#include "tests/leaderboard/ServiceUnderTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScreenBoxes.h"
#include "ui/GamePrefs.h"

namespace {

using leaderboard_test::ServiceUnderTest;
using testing_support::GameHarness;
using testing_support::BoxOf;
using testing_support::ScopedPreferences;
using testing_support::ScreenBox;

// The preferences and the service live for one test, while a new game is built inside it for each
// screen shape. SetUp therefore prepares what the games find when they start, and the games share
// that one service.
class WinPanelLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        GamePrefs::SetLastAssembledType(2);
        GamePrefs::SetRated(true);
        LeaderboardClient::UseEndpoint(service.Endpoint());
    }
    // The endpoint is static and outlives the fixture. TearDown runs before the members are
    // destroyed, so the client stops pointing at the service while it still exists.
    void TearDown() override { LeaderboardClient::UseEndpoint(std::nullopt); }

    ScopedPreferences prefs;
    ServiceUnderTest service;
};

TEST_F(WinPanelLayoutTest, CardsAndTheNotSentNoteCoverNothingOfTheWin) {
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
        // This has to be set before the harness builds the game, so that the game starts in the
        // mode of the case.
        GamePrefs::SetProModeOn(c.pro);
        content::GameSceneOptions o;
        o.startLevel = LevelType::FourColors;
        GameHarness h(o, c.width, c.height);
        // No ticket: the result stays here and the panel says so.
        h.game.animator->TicketWaitSeconds = 0.0f;
        ASSERT_TRUE(h.UntilPlayable());
        h.game.switcher->SimulateWin();
        // Fetched anew for each case, because the pointer belongs to the game just built and the
        // previous one went with its harness.
        StatisticsController& stats = *StatisticsController::I;
        // Steps half a second at a time, at most 40 times or 20 seconds, and stops once the
        // figures have come and the panel is shown. The two assertions after it tell which of them
        // was missing.
        for (int i = 0; i < 40 && !(stats.StatisticsReceived() && h.game.animator->StatisticsShown()); ++i) h.Seconds(0.5f);
        ASSERT_TRUE(stats.StatisticsReceived());
        ASSERT_TRUE(h.game.animator->StatisticsShown());
        h.Seconds(6.0f);  // every group up
        ASSERT_TRUE(stats.ResultNotSent());

        std::vector<ScreenBox> panel;
        // The parent of the text is measured, so the box is that of the whole note and not of its
        // words alone.
        const engine::GameObject& note = stats.ResultNotSentText->transform().parent()->gameObject();
        ASSERT_TRUE(note.activeInHierarchy());
        panel.push_back(BoxOf("the not-sent note", note));
        panel.push_back(BoxOf("the figures' card", *stats.StatisticsRegular));
        if (c.pro) panel.push_back(BoxOf("the pro card", *stats.StatisticsPro));
        std::vector<ScreenBox> win{BoxOf("the congratulation", *h.game.win.congratulations)};
        // Which button follows the win is not assumed: whichever is active is measured, and a
        // hidden one cannot count as covered.
        for (const engine::Button* b : {h.game.win.continueButton, h.game.win.retryButton})
            if (b->gameObject().activeInHierarchy()) win.push_back(BoxOf("the button below", b->gameObject()));

        // One list for both groups, so the cards are compared with each other as well as with the
        // win. Comparing with an empty list makes a failure print the entries found.
        std::vector<ScreenBox> all = panel;
        all.insert(all.end(), win.begin(), win.end());
        EXPECT_EQ(testing_support::Covering(all), std::vector<std::string>{});
        for (const ScreenBox& b : panel) {
            // Only top and bottom are checked: on the 640-high phone a card whose lower edge is at
            // 650 fails.
            EXPECT_GE(b.rect.y, 0.0f) << b.name << " leaves the screen";
            EXPECT_LE(b.rect.max().y, static_cast<float>(c.height)) << b.name << " leaves the screen";
        }
    }
}

} // namespace
