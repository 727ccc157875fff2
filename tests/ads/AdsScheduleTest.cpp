// The ad operations in the order the level flow calls them, with what each says and shows.
#include "tests/ads/AdsScene.h"

#include <functional>

#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

using adstest::AdsScene;

namespace {

// Said() is compared with these line by line, so the wording must match the logged text exactly.
const std::string Loading = "Loading the interstitial ad.";
const std::string NotReady = "Interstitial ad is not ready yet.";
const std::string Showing = "Showing interstitial ad.";
const std::string Closed = "Interstitial Ad full screen content closed.";
const std::string CreatingBanner = "Creating banner view";
const std::string LoadingBanner = "Loading banner ad.";
const std::string DestroyingBanner = "Destroying banner view.";

// Creatives count from 1 and index the headlines, so only 1 to 3 may be passed although the text
// says 6. Loaded(2) names "The four-colour sphere".
std::string Loaded(int creative) {
    static const char* headlines[] = {"Zorvek's Sphere", "The four-colour sphere", "The two-colour sphere"};
    return "Interstitial ad loaded with response : house ads, unit house/interstitial, creative " +
           std::to_string(creative) + " of 6: \"" + headlines[creative - 1] + "\"";
}

enum class Op { ShowVideo, ShowBanner, HideBanner, Close, Settle };

// One case of the schedule: ops run in order on a fresh scene whose start-up has settled, and said
// holds every line they log, in order. hudMoved means raised by exactly BannerHeight.
struct Moment {
    const char* name;
    std::vector<Op> ops;
    std::vector<std::string> said;
    bool interstitial;  // on screen at the end
    bool banner;
    bool hudMoved;
};

} // namespace

// Checks that a show before the ad is ready is refused rather than kept: the ad loads afterwards,
// yet stays off the screen.
TEST_F(AdsScene, AtStartUpTheFirstInterstitialLoadsOnceTheSdkIsReadyAndALaunchBeforeThatShowsNothing) {
    Build();
    EXPECT_EQ(Ads::I, objects.ads);
    Ads::I->ShowVideo();  // a launch in the very first frame
    EXPECT_FALSE(InterstitialOnScreen());
    Settle();
    EXPECT_EQ(Said(), (std::vector<std::string>{NotReady, Loading, Loaded(1)}));
    // NotReady is logged as an error, the two loading lines are not.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{NotReady});
    EXPECT_FALSE(InterstitialOnScreen());
    EXPECT_FALSE(BannerOnScreen());
    ASSERT_TRUE(Ads::I->InterstitialAd());
    EXPECT_TRUE(Ads::I->InterstitialAd()->CanShowAd());
}

TEST_F(AdsScene, TheScheduleOfALevelSaysAndShowsWhatEachMomentCallsFor) {
    // Each case starts with creative 1 already loaded, so a load after closing it reports creative
    // 2. Lines follow the calls: hiding the banner before ShowVideo puts DestroyingBanner ahead of
    // Showing. The last case ends without settling, since the refusal is logged within the call.
    const std::vector<Moment> moments = {
        {"launch outside a tutorial: interstitial first, then the banner",
         {Op::ShowVideo, Op::ShowBanner, Op::Settle},
         {Showing, CreatingBanner, LoadingBanner}, true, true, true},
        {"launch in a tutorial: the banner is hidden, nothing said",
         {Op::HideBanner, Op::Settle}, {}, false, false, false},
        {"restart outside a tutorial after closing the first interstitial: banner unchanged",
         {Op::ShowVideo, Op::ShowBanner, Op::Settle, Op::Close, Op::Settle, Op::ShowVideo, Op::Settle},
         {Showing, CreatingBanner, LoadingBanner, Closed, Loading, Loaded(2), Showing}, true, true, true},
        {"win statistics then retry: an interstitial, and the banner stays hidden",
         {Op::ShowVideo, Op::ShowBanner, Op::Settle, Op::Close, Op::Settle, Op::HideBanner, Op::ShowVideo, Op::Settle},
         {Showing, CreatingBanner, LoadingBanner, Closed, Loading, Loaded(2), DestroyingBanner, Showing}, true, false,
         false},
        {"leaving to the menu: the banner goes and the HUD comes back",
         {Op::ShowBanner, Op::Settle, Op::HideBanner, Op::Settle},
         {CreatingBanner, LoadingBanner, DestroyingBanner}, false, false, false},
        {"a second show while the banner is up reuses its view",
         {Op::ShowBanner, Op::Settle, Op::ShowBanner, Op::Settle},
         {CreatingBanner, LoadingBanner, LoadingBanner}, false, true, true},
        {"a show while the interstitial is still open is not ready",
         {Op::ShowVideo, Op::Settle, Op::ShowVideo}, {Showing, NotReady}, true, false, false},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        // Destroys the old engine first; the assignment alone would build the new one while the
        // old still lived on the same backend.
        eng.reset();
        eng = std::make_unique<engine::Engine>(backend);
        // A static outlives the engine; left set by one case, it could shift the HUD position the
        // next starts from.
        UIBannerOffset::bannerShown = false;
        Build();
        Settle();
        // Drops the start-up lines, leaving only what the steps log.
        log.Clear();
        const engine::Vector3 hudAt = hud->localPosition();
        for (Op op : m.ops) {
            switch (op) {
            case Op::ShowVideo: Ads::I->ShowVideo(); break;
            case Op::ShowBanner: Ads::I->ShowBanner(); break;
            case Op::HideBanner: Ads::I->HideBanner(); break;
            case Op::Close: objects.closeButton->Click(); break;
            case Op::Settle: Settle(); break;
            }
        }
        EXPECT_EQ(Said(), m.said);
        EXPECT_EQ(InterstitialOnScreen(), m.interstitial);
        EXPECT_EQ(BannerOnScreen(), m.banner);
        EXPECT_EQ(hud->localPosition().y, hudAt.y + (m.hudMoved ? content::AdsValues::BannerHeight : 0.0f));
        EXPECT_EQ(hud->localPosition().x, hudAt.x);
    }
}

// Closing takes the panel off at once, while the next ad only arrives with settling. An ad can be
// shown once: CanShowAd is false as soon as it is up.
TEST_F(AdsScene, TheCloseControlRunsTheClosedHandlerWhichLoadsTheNextInterstitial) {
    Build();
    Settle();
    Ads::I->ShowVideo();
    ASSERT_TRUE(InterstitialOnScreen());
    EXPECT_EQ(objects.surface->InterstitialHeadline->text, "Zorvek's Sphere");
    EXPECT_FALSE(Ads::I->InterstitialAd()->CanShowAd());
    log.Clear();
    objects.closeButton->Click();
    EXPECT_FALSE(InterstitialOnScreen());
    Settle();
    EXPECT_EQ(Said(), (std::vector<std::string>{Closed, Loading, Loaded(2)}));
    ASSERT_TRUE(Ads::I->InterstitialAd());
    EXPECT_TRUE(Ads::I->InterstitialAd()->CanShowAd());
    Ads::I->ShowVideo();
    EXPECT_EQ(objects.surface->InterstitialHeadline->text, "The four-colour sphere");
}

// The unit id has no slash, so the load fails. Later launches each log only NotReady and no
// Loading line, which shows that ShowVideo does not start a load itself.
TEST_F(AdsScene, AFailedLoadLeavesNoInterstitialForTheRestOfTheRun) {
    engine::Settings settings;
    settings.Set(engine::Settings::Key::InterstitialAdUnitId, "house-interstitial");
    Build(settings);
    Settle();
    const std::string failed =
        "interstitial ad failed to load an ad with error : the ad unit id \"house-interstitial\" is not of the form "
        "publisher/slot";
    EXPECT_EQ(Said(), (std::vector<std::string>{Loading, failed}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{failed});
    log.Clear();
    for (int launch = 0; launch < 3; ++launch) {
        Ads::I->ShowVideo();
        Settle();
    }
    EXPECT_EQ(Said(), (std::vector<std::string>{NotReady, NotReady, NotReady}));
    EXPECT_FALSE(InterstitialOnScreen());
}

// A show that fails to open uses up the ad as closing does: creative 2 loads next, without the
// close control being clicked.
TEST_F(AdsScene, AnInterstitialWithNoScreenToOpenOnFailsAndTheNextOneLoads) {
    Build();
    Settle();
    // Set inactive after settling, so creative 1 is already loaded and only the opening fails.
    objects.canvas->gameObject().SetActive(false);
    log.Clear();
    Ads::I->ShowVideo();
    Settle();
    const std::string failed =
        "Interstitial ad failed to open full screen content with error : there is no screen to show the interstitial on";
    EXPECT_EQ(Said(), (std::vector<std::string>{Showing, failed, Loading, Loaded(2)}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{failed});
}

TEST_F(AdsScene, HideBannerWithNoViewAnnouncesTheHiddenStateAndSaysNothing) {
    Build();
    Settle();
    // Raises the HUD without any banner view, so HideBanner has an offset to undo but nothing to
    // destroy, hence no log line.
    UIBannerOffset::OnBannerShown();
    const float raised = hud->localPosition().y;
    log.Clear();
    Ads::I->HideBanner();
    EXPECT_FALSE(UIBannerOffset::bannerShown);
    EXPECT_EQ(hud->localPosition().y, raised - content::AdsValues::BannerHeight);
    EXPECT_TRUE(Said().empty());
    EXPECT_FALSE(Ads::I->BannerView());
}

// The second ShowBanner swaps the headline but must not raise the HUD again: its y stays one
// BannerHeight above the start, not two.
TEST_F(AdsScene, TheBannerShowsAHouseAdAndTheHudMovesOnlyOnceItHasLoaded) {
    Build();
    Settle();
    const engine::Vector3 at = hud->localPosition();
    Ads::I->ShowBanner();
    EXPECT_EQ(hud->localPosition().y, at.y);  // nothing has loaded yet
    Settle();
    EXPECT_TRUE(BannerOnScreen());
    EXPECT_EQ(objects.surface->BannerHeadline->text, "Zorvek's Sphere");
    EXPECT_EQ(hud->localPosition().y, at.y + content::AdsValues::BannerHeight);
    Ads::I->ShowBanner();  // a fresh ad in the same view
    Settle();
    EXPECT_EQ(objects.surface->BannerHeadline->text, "The four-colour sphere");
    EXPECT_EQ(hud->localPosition().y, at.y + content::AdsValues::BannerHeight);
}

// Nothing settles between the two calls, so the ad's answer is still to come when the banner is
// hidden and must then be ignored.
TEST_F(AdsScene, ABannerHiddenBeforeItsAdArrivesNeverAppearsNorMovesTheHud) {
    Build();
    Settle();
    const engine::Vector3 at = hud->localPosition();
    Ads::I->ShowBanner();
    Ads::I->HideBanner();
    Settle();
    EXPECT_FALSE(BannerOnScreen());
    EXPECT_EQ(hud->localPosition().y, at.y);
    EXPECT_FALSE(UIBannerOffset::bannerShown);
}

// Build is not followed by Settle, so answers may still be pending when the engine goes. The
// checks afterwards read statics only, as the scene's objects are gone.
TEST_F(AdsScene, NothingTheSdkSaysAfterShutdownReachesTheGame) {
    Build();
    Ads::I->ShowBanner();
    eng.reset();  // the answers in flight are dropped, not delivered to a component that is gone
    EXPECT_EQ(Ads::I, nullptr);
    EXPECT_FALSE(UIBannerOffset::bannerShown);
}
