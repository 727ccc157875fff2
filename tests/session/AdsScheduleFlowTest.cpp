// The ads on the real level flow: what each moment of play asks of the ads and what the
// player then sees and the log says. An ad comes from the ads thread; each step waits for
// that thread and the hand-over to the frame loop before it looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Sphere.h"
#include "platform/ads/AdSurface.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/scene/GameObject.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"
#include "ui/UIBannerOffset.h"

using testing_support::GameHarness;
using testing_support::LogCapture;
using testing_support::ScopedPreferences;

namespace {

const std::string Showing = "Showing interstitial ad.";
const std::string Closed = "Interstitial Ad full screen content closed.";
const std::string Loading = "Loading the interstitial ad.";
const std::string CreatingBanner = "Creating banner view";
const std::string DestroyingBanner = "Destroying banner view.";

struct AdsFlow : ::testing::Test {
    ScopedPreferences prefs;
    LogCapture log;
    std::unique_ptr<GameHarness> h;

    void Start() {
        content::GameSceneOptions o;
        o.ads = true;
        o.developerKeys = true;  // the win comes from F12
        h = std::make_unique<GameHarness>(o);
        Settle();
    }
    // Until the ads thread is idle and what it handed over has run.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            h->game.ads.network->WaitIdle();
            if (h->eng->MainThread().Empty()) break;
            h->Frames(1);  // runs what was handed over, which may start the next load
        }
        h->Frames(2);
    }
    // The log lines said since the last call that are about ads.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.text.find("nterstitial") != std::string::npos || l.text.find("anner") != std::string::npos)
                out.push_back(l.text.substr(0, l.text.find(" with response")));
        log.Clear();
        return out;
    }
    bool InterstitialUp() const { return h->game.ads.interstitialPanel->activeInHierarchy(); }
    bool BannerUp() const { return h->game.ads.bannerStrip->activeInHierarchy(); }
};

TEST_F(AdsFlow, EachMomentOfPlayShowsWhatItCallsForAndNeverDuringATutorial) {
    Start();
    // App start: the first interstitial loads; nothing shows in the menu.
    auto said = Said();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], Loading);
    EXPECT_EQ(said[1], "Interstitial ad loaded");
    EXPECT_FALSE(InterstitialUp());
    EXPECT_FALSE(BannerUp());

    // The first level with its tutorial pending: no interstitial, the banner stays away.
    ASSERT_TRUE(h->Run("press \"Start Button\"\n"));
    Settle();
    ASSERT_TRUE(h->UntilPlayable());
    EXPECT_TRUE(Said().empty());
    EXPECT_FALSE(InterstitialUp());
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(UIBannerOffset::bannerShown);
    h->Quit();

    // Every level open and both tutorials done: the eight-colour sphere is played.
    GamePrefs::SetLastAssembledType(3);
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    Start();
    Said();
    ASSERT_TRUE(h->Run("press \"Level 3 Button\"\npress \"Play Button\"\n"));
    Settle();
    said = Said();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], Showing) << "the interstitial comes first";
    EXPECT_EQ(said[1], CreatingBanner) << "then the banner";
    EXPECT_TRUE(InterstitialUp());
    EXPECT_TRUE(BannerUp());
    EXPECT_TRUE(UIBannerOffset::bannerShown);
    // As a phone's full-screen ad does, it takes the game's focus: the game is paused under
    // it, so its clock stands still and no finger reaches the sphere.
    EXPECT_FALSE(h->eng->hasFocus());
    EXPECT_TRUE(GateFlags::Paused);
    const float clock = h->game.switcher->CurrentSphere->TimeElapsed;
    ASSERT_TRUE(h->Run("wait 3 realtime\ndrag 220 580 220 840 30\nwait 1 realtime\n"));
    EXPECT_EQ(h->game.switcher->CurrentSphere->TimeElapsed, clock);
    EXPECT_EQ(h->game.switcher->CurrentSphere->Rotations, 0);

    // The player closes it: the next one loads; the banner is unchanged; the game waits on
    // its pause menu until the player resumes.
    ASSERT_TRUE(h->Run("press \"Ad Interstitial Close\"\n"));
    Settle();
    said = Said();
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[0], Closed);
    EXPECT_EQ(said[1], Loading);
    EXPECT_EQ(said[2], "Interstitial ad loaded");
    EXPECT_FALSE(InterstitialUp());
    EXPECT_TRUE(BannerUp());
    EXPECT_TRUE(h->eng->hasFocus());
    EXPECT_TRUE(GateFlags::Paused);
    ASSERT_TRUE(h->Run("press \"Resume Button\"\nwait 1 realtime\n"));
    EXPECT_FALSE(GateFlags::Paused);
    ASSERT_TRUE(h->UntilPlayable());

    // A restart through the pause menu: an interstitial again, the banner unchanged.
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Restart Button\"\nwait 0.5 realtime\n"
                       "press \"Restart PopUp Yes\"\n"));
    Settle();
    said = Said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], Showing);
    EXPECT_TRUE(InterstitialUp());
    EXPECT_TRUE(BannerUp());
    // The pause menu was closing for the restart when the ad came up: the game stays paused.
    ASSERT_TRUE(h->Run("wait 2 realtime\n"));
    EXPECT_TRUE(GateFlags::Paused);
    ASSERT_TRUE(h->Run("press \"Ad Interstitial Close\"\n"));
    Settle();
    ASSERT_TRUE(h->Run("press \"Resume Button\"\nwait 1 realtime\n"));
    EXPECT_FALSE(GateFlags::Paused);
    ASSERT_TRUE(h->UntilPlayable());
    Said();

    // A win: when the statistics show, the banner goes.
    ASSERT_TRUE(h->Run("key F12\nwait 4 seconds\n"));
    Settle();
    said = Said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), DestroyingBanner);
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(UIBannerOffset::bannerShown);

    // Leaving to the menu: nothing more shows.
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Menu Button\"\nwait 1 seconds\n"));
    Settle();
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(InterstitialUp());
    h->Quit();
}

} // namespace
