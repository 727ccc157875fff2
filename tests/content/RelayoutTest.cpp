// The screen changes size while the game runs (a phone turned, a browser's address bar
// sliding in, a window resized), at each kind of moment: in the menu, in play, while the
// pause menu or the statistics screen is still opening, under an interstitial. Afterwards
// every control that shows lies wholly on the new screen, a tap at its centre reaches it,
// and tapping the ones that lead on does what it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GateFlags.h"
#include "core/Sphere.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Selectable.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/ControlsOnScreen.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIBannerOffset.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

struct Size {
    int width, height;
};
struct Turn {
    const char* name;
    Size from, to;
};
const Turn Turns[] = {
    {"DesktopWindowWidened", {432, 960}, {1280, 720}},
    {"PhoneTurned", {1170, 2532}, {2532, 1170}},
    {"AddressBarShown", {1170, 2532}, {1170, 2280}},
    {"LandscapeToSmallPortrait", {1280, 720}, {360, 640}},
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

std::string screenCommand(Size s) { return "screen " + std::to_string(s.width) + " " + std::to_string(s.height) + "\n"; }

struct Moment {
    const char* name;
    bool ads;
    // Brings the game to the moment; the screen turns right after.
    std::function<void(GameHarness&)> reach;
    // Controls a tap must reach once things have settled on the new screen.
    std::vector<const char*> reachable;
    // Taps what leads on and checks what follows.
    std::function<void(GameHarness&)> leadOn;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

// Until the ads thread is idle and what it handed over has run.
void settleAds(GameHarness& h) {
    for (int i = 0; i < 200; ++i) {
        h.game.ads.network->WaitIdle();
        if (h.eng->MainThread().Empty()) break;
        h.Frames(1);
    }
    h.Frames(2);
}

// An upward drag on the lower left of the sphere, which fills the same share of the
// narrower side on any screen: the ring under the finger turns a quarter.
void dragOnSphere(GameHarness& h) {
    const int w = h.backend.width(), ht = h.backend.height();
    const int narrow = std::min(w, ht);
    const int x = w / 2 - 140 * narrow / 720, y = ht / 2 - 60 * narrow / 720;
    const int before = h.game.switcher->CurrentSphere->Rotations;
    ASSERT_TRUE(h.Run("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
                      std::to_string(y + 260 * narrow / 720) + " 120\nwait 1 seconds\n"));
    EXPECT_GT(h.game.switcher->CurrentSphere->Rotations, before) << "the sphere did not turn under the finger";
}

void playLevel3(GameHarness& h) {
    ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\n"));
    if (h.game.ads.network) settleAds(h);
}

const Moment Moments[] = {
    {"Menu", false, [](GameHarness& h) { ASSERT_TRUE(h.Run("wait 0.5 realtime\n")); },
     {"Level 1 Button", "Level 3 Button", "Play Button", "Menu Settings Button", "Menu Statistics Button",
      "RateMeButton"},
     [](GameHarness& h) {
         ASSERT_TRUE(h.Run("press \"RateMeButton\"\nwait 1 realtime\n"));
         EXPECT_TRUE(h.game.rate.window->activeInHierarchy()) << "the rate star did not open the rate window";
     }},
    {"InPlay", false,
     [](GameHarness& h) {
         playLevel3(h);
         ASSERT_TRUE(h.UntilPlayable());
     },
     {"Pause Button", "Help Button"},
     [](GameHarness& h) {
         dragOnSphere(h);
         ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 1 realtime\n"));
         EXPECT_TRUE(GateFlags::Paused);
     }},
    {"PauseMenuOpening", false,
     [](GameHarness& h) {
         playLevel3(h);
         ASSERT_TRUE(h.UntilPlayable());
         ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 3 frames\n"));
         bool opening = false;
         for (const engine::PanelTween* t : h.game.pause.pause->Tweens) opening = opening || t->isPlaying();
         ASSERT_TRUE(opening) << "the pause menu should still be on its way in";
     },
     {"Resume Button", "Restart Button", "Menu Button", "Pause Settings Button"},
     [](GameHarness& h) {
         ASSERT_TRUE(h.Run("press \"Resume Button\"\nwait 1 realtime\n"));
         EXPECT_FALSE(GateFlags::Paused);
         dragOnSphere(h);
     }},
    {"InterstitialShowing", true,
     [](GameHarness& h) {
         playLevel3(h);
         ASSERT_TRUE(h.game.ads.interstitialPanel->activeInHierarchy()) << "no interstitial came";
     },
     {"Ad Interstitial Close"},
     [](GameHarness& h) {
         ASSERT_TRUE(h.Run("press \"Ad Interstitial Close\"\n"));
         settleAds(h);
         EXPECT_FALSE(h.game.ads.interstitialPanel->activeInHierarchy()) << "the interstitial stayed";
         ASSERT_TRUE(h.Run("press \"Resume Button\"\nwait 1 realtime\n"));
         ASSERT_TRUE(h.UntilPlayable());
         dragOnSphere(h);
     }},
    {"StatisticsOpening", false, [](GameHarness& h) { ASSERT_TRUE(h.Run("press \"Menu Statistics Button\"\nwait 2 frames\n")); },
     {"Close Statistics", "Sphere Statistics 0"},
     [](GameHarness& h) {
         ASSERT_TRUE(h.Run("press \"Close Statistics\"\nwait 1 realtime\n"));
         EXPECT_FALSE(h.game.stats.Screen.Root->activeInHierarchy()) << "the statistics screen stayed";
     }},
};

class Relayout : public ::testing::TestWithParam<std::tuple<Turn, Moment>> {
protected:
    void SetUp() override { UIBannerOffset::bannerShown = false; }
    void TearDown() override { UIBannerOffset::bannerShown = false; }
};

TEST_P(Relayout, EveryControlStaysOnScreenAndAnswersATap) {
    const Turn& turn = std::get<0>(GetParam());
    const Moment& moment = std::get<1>(GetParam());
    ScopedPreferences prefs;
    // A player who has been here before: every level open, both tutorials done, the rate
    // star in the menu.
    GamePrefs::SetLastAssembledType(3);
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GamePrefs::SetLevelsCompleted(1);
    content::GameSceneOptions o;
    o.ads = moment.ads;
    GameHarness h(o, turn.from.width, turn.from.height);
    h.Frames(2);
    if (moment.ads) settleAds(h);  // the first interstitial is in
    moment.reach(h);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(h.Run(screenCommand(turn.to) + "wait 1 realtime\n"));
    if (moment.ads) settleAds(h);

    const engine::Scene& scene = h.eng->scene();
    for (const std::string& off : testing_support::ControlsOffScreen(scene)) ADD_FAILURE() << "cut off: " << off;
    const std::vector<engine::Selectable*> shown = testing_support::ShownControls(scene);
    for (const char* name : moment.reachable) {
        const engine::GameObject* o = scene.Find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const auto* control = o->GetComponent<engine::Selectable>();
        ASSERT_NE(control, nullptr) << name;
        EXPECT_NE(std::find(shown.begin(), shown.end(), control), shown.end()) << name << " is not shown";
        EXPECT_TRUE(testing_support::TapReaches(scene, *control)) << "a tap at the centre of " << name << " misses it";
    }
    moment.leadOn(h);
}

INSTANTIATE_TEST_SUITE_P(AtEachMoment, Relayout, ::testing::Combine(::testing::ValuesIn(Turns), ::testing::ValuesIn(Moments)),
                         [](const ::testing::TestParamInfo<std::tuple<Turn, Moment>>& info) {
                             return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
                         });

} // namespace
