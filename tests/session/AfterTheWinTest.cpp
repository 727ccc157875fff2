// What a win leaves behind once the player goes on, on the real scene: nothing of the win
// display over the menu, no second win after leaving through the pause menu, the camera
// at its start view when the next level begins, and the music where the screens put it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Sphere.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "session/GameAnimator.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "stats/StatisticsController.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIMainMenu.h"
#include "ui/UISoundToggle.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// Both tutorials behind the player and every level open: every win is a regular one.
void Seasoned() {
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GamePrefs::SetLastAssembledType(2);
    GamePrefs::SetRated(true);  // no rate window over the menu after a continue
}

// Whatever of the win display is on screen.
std::vector<std::string> winDisplayShown(GameHarness& h) {
    const auto& panel = h.game.stats.WinPanel;
    std::vector<engine::GameObject*> parts = {&panel.Grey->gameObject(), &panel.Loading->gameObject(), panel.Regular,
                                              panel.Pro, &panel.ShareButton->gameObject(), h.game.win.congratulations,
                                              &h.game.win.continueButton->gameObject(),
                                              &h.game.win.retryButton->gameObject(),
                                              &h.game.win.shareButton->gameObject(),
                                              &h.game.win.unlockLabel->gameObject()};
    std::vector<std::string> shown;
    for (engine::GameObject* o : parts)
        if (o->activeInHierarchy()) shown.push_back(o->name());
    return shown;
}

// The labels on screen that read "Loading statistics" (with or without their dots).
int loadingLabelsShown(GameHarness& h) {
    int n = 0;
    h.eng->scene().ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* t = o.GetComponent<engine::Text>(); t && t->text.rfind("Loading statistics", 0) == 0) ++n;
    });
    return n;
}

float degreesBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d)) * 57.29578f;
}

// From the menu: choose the level and play it until its start animation has handed over.
void PlayFromMenu(GameHarness& h, int level) {
    ASSERT_TRUE(h.Run("press \"Level " + std::to_string(level + 1) + " Button\"\npress \"Play Button\"\nwait 2 frames\n"));
    ASSERT_TRUE(h.UntilPlayable());
}

// The sphere is solved; the win runs for `seconds` of game time.
void WinAndWait(GameHarness& h, float seconds) {
    h.game.switcher->SimulateWin();
    h.Seconds(seconds);
}

void LeaveThroughThePauseMenu(GameHarness& h) {
    ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 30 frames\npress \"Menu Button\"\nwait 1 realtime\n"));
    ASSERT_TRUE(GateFlags::InMenu);
}

TEST(AfterTheWin, ContinueLeavesNothingOfTheWinOverTheMenuNorUnderTheStatisticsScreen) {
    // Before the figures come (the loading panel) and once they would have been revealed.
    for (float after : {2.7f, 6.0f}) {
        SCOPED_TRACE(after);
        ScopedPreferences prefs;
        Seasoned();
        GameHarness h;
        h.Frames(2);
        PlayFromMenu(h, 0);
        WinAndWait(h, after);
        ASSERT_TRUE(h.game.animator->StatisticsShown());
        ASSERT_FALSE(winDisplayShown(h).empty());

        ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 1 seconds\n"));
        ASSERT_TRUE(GateFlags::InMenu);
        EXPECT_EQ(winDisplayShown(h), std::vector<std::string>{});
        EXPECT_EQ(loadingLabelsShown(h), 0);

        // The statistics screen (here without a service: it keeps loading) is the only
        // thing that reads "Loading statistics".
        ASSERT_TRUE(h.Run("press \"Menu Statistics Button\"\nwait 1 realtime\n"));
        ASSERT_TRUE(h.game.stats.Screen.Root->activeInHierarchy());
        EXPECT_EQ(loadingLabelsShown(h), 1);
        EXPECT_EQ(winDisplayShown(h), std::vector<std::string>{});
    }
}

TEST(AfterTheWin, ATutorialWinOffersNoStatisticsItCouldNeverShow) {
    // A tutorial's solve is neither submitted nor asked about, and leaves no best to share.
    ScopedPreferences prefs;
    GameHarness h;
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
    ASSERT_TRUE(h.UntilPlayable());
    ASSERT_NE(Tutorial::CurrentTutorial, nullptr) << "the first two-colour game is its tutorial";
    WinAndWait(h, 8.0f);
    EXPECT_EQ(loadingLabelsShown(h), 0);
    EXPECT_EQ(winDisplayShown(h), (std::vector<std::string>{h.game.win.congratulations->name(),
                                                            h.game.win.continueButton->gameObject().name(),
                                                            h.game.win.unlockLabel->gameObject().name()}));
}

TEST(AfterTheWin, LeavingAWonLevelThroughThePauseMenuDoesNotWinItAgain) {
    // Zorvek's Sphere outside pro mode offers only retry: the pause menu is the way out.
    for (float after : {1.5f, 4.0f}) {
        SCOPED_TRACE(after);
        ScopedPreferences prefs;
        Seasoned();
        GameHarness h;
        h.Frames(2);
        PlayFromMenu(h, 2);
        WinAndWait(h, after);
        ASSERT_EQ(GamePrefs::RegularSolves(2), 1);
        const int jingles = h.backend.audio().CountPlayed("WinJingle");
        EXPECT_EQ(jingles, 1);

        LeaveThroughThePauseMenu(h);
        h.Seconds(5.0f);
        EXPECT_EQ(h.backend.audio().CountPlayed("WinJingle"), jingles) << "the win sound played again";
        EXPECT_EQ(GamePrefs::RegularSolves(2), 1) << "the win was recorded again";
        int solvedEvents = 0;
        for (const auto& name : h.EventNames()) solvedEvents += name == "sphereSolved";
        EXPECT_EQ(solvedEvents, 1);
        EXPECT_FALSE(h.game.animator->StatisticsShown());
        EXPECT_FALSE(h.game.stats.Controller->StatisticsRequested());
        EXPECT_EQ(winDisplayShown(h), std::vector<std::string>{});
        EXPECT_EQ(loadingLabelsShown(h), 0);
    }
}

TEST(AfterTheWin, TheNextStartBeginsAtTheStartView) {
    struct Case {
        const char* name;
        int won;  // level index solved
        std::function<void(GameHarness&)> goOn;
    };
    const Case cases[] = {
        {"level 2 after a level-1 win and a while in the menu", 0,
         [](GameHarness& h) {
             ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 1 seconds\n"));
             h.Seconds(4.0f);
             PlayFromMenu(h, 1);
         }},
        {"a pro-mode retry of Zorvek's Sphere", 2,
         [](GameHarness& h) {
             ASSERT_TRUE(h.Run("press \"Retry Button\"\nwait 2 frames\n"));
             ASSERT_TRUE(h.UntilPlayable());
             ASSERT_EQ(GamePrefs::ProModeOn(), 1);
         }},
        {"level 1 again after leaving Zorvek's Sphere through the pause menu", 2,
         [](GameHarness& h) {
             LeaveThroughThePauseMenu(h);
             h.Seconds(3.0f);
             PlayFromMenu(h, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPreferences prefs;
        Seasoned();
        GameHarness h;
        h.Frames(2);
        PlayFromMenu(h, c.won);
        // Where the camera stands when play begins on a fresh start.
        const engine::Quaternion startRotation = h.game.camera->transform().rotation();
        WinAndWait(h, 6.0f);
        ASSERT_GT(degreesBetween(h.game.rig.anchor->transform().rotation(), engine::Quaternion::identity()), 5.0f)
            << "the win turns the view";
        c.goOn(h);
        EXPECT_LT(degreesBetween(h.game.camera->transform().rotation(), startRotation), 0.5f);
        EXPECT_LT(degreesBetween(h.game.rig.anchor->transform().rotation(), engine::Quaternion::identity()), 0.5f);
        EXPECT_LT(degreesBetween(h.game.rig.rig->transform().rotation(), engine::Quaternion::identity()), 0.5f);
        EXPECT_LT(h.game.rig.rig->transform().position().magnitude(), 1e-4f);
    }
}

TEST(AfterTheWin, TheMusicIsLoweredOnlyWhileTheWinStatisticsAreUp) {
    ScopedPreferences prefs;
    Seasoned();
    GameHarness h;
    engine::AudioSource& music = *h.game.audio.musicSource;
    // The fade-in from silence at start, untouched by the statistics display.
    h.Frames(1);
    EXPECT_LT(music.volume(), 0.05f);
    h.Seconds(1.0f);
    EXPECT_NEAR(music.volume(), 1.0f / 3.0f, 0.05f);
    h.Seconds(2.5f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);

    PlayFromMenu(h, 0);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    WinAndWait(h, 2.0f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f) << "before the statistics";
    h.Seconds(2.0f);
    ASSERT_TRUE(h.game.animator->StatisticsShown());
    EXPECT_NEAR(music.volume(), 0.5f, 1e-4f) << "under the win statistics";
    ASSERT_TRUE(h.Run("press \"Continue Button\"\n"));
    h.Seconds(1.2f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f) << "back in the menu";

    // Leaving the same win through the pause menu raises it as well.
    PlayFromMenu(h, 1);
    WinAndWait(h, 4.0f);
    EXPECT_NEAR(music.volume(), 0.5f, 1e-4f);
    LeaveThroughThePauseMenu(h);
    h.Seconds(1.2f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
}

TEST(AfterTheWin, MusicSwitchedOffAndOnDuringItsFadeInStillReachesFullVolume) {
    ScopedPreferences prefs;
    GameHarness h;
    engine::AudioSource& music = *h.game.audio.musicSource;
    UISoundToggle& toggles = *h.game.settings.sound;
    h.Seconds(1.0f);
    toggles.ToggleMusic(true);  // a switch that is on mutes
    h.Seconds(0.5f);
    toggles.ToggleMusic(false);
    h.Seconds(4.0f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
}

} // namespace
