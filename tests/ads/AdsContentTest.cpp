// What AddAds puts into a scene.
#include "tests/ads/AdsScene.h"

#include "platform/engine/widgets/Button.h"

using adstest::AdsScene;

// The flags and ids are checked straight after Build, before a frame has run; the layout is
// checked after both ads have been shown.
TEST_F(AdsScene, AddAdsLaysTheBannerAlongTheBottomAndTheInterstitialOverTheWholeScreenAboveTheGame) {
    Build();
    EXPECT_GT(objects.canvas->sortingOrder, gameCanvas->sortingOrder);
    EXPECT_EQ(objects.canvas->referenceHeight, gameCanvas->referenceHeight);
    EXPECT_FALSE(BannerOnScreen());
    EXPECT_FALSE(InterstitialOnScreen());
    EXPECT_EQ(objects.ads->bannerID, "house/banner");
    EXPECT_EQ(objects.ads->interstitialID, "house/interstitial");
    EXPECT_EQ(objects.surface, ads::AdSurface::Current());

    // Without this the first interstitial would not have loaded, and ShowVideo would only report
    // that it is not ready.
    Settle();
    Ads::I->ShowBanner();
    Ads::I->ShowVideo();
    Settle();
    auto corners = [](engine::GameObject* o) { return o->GetComponent<engine::RectTransform>()->ScreenCorners(); };
    auto banner = corners(objects.bannerStrip);
    // Corner 0 is the lower left and corner 2 the upper right, with y growing upward.
    EXPECT_FLOAT_EQ(banner[0].x, 0.0f);
    EXPECT_FLOAT_EQ(banner[0].y, 0.0f);
    EXPECT_FLOAT_EQ(banner[2].x, 720.0f);
    EXPECT_FLOAT_EQ(banner[2].y, content::AdsValues::BannerHeight);  // 1280 high: one unit is one pixel
    auto panel = corners(objects.interstitialPanel);
    EXPECT_FLOAT_EQ(panel[0].x, 0.0f);
    EXPECT_FLOAT_EQ(panel[0].y, 0.0f);
    EXPECT_FLOAT_EQ(panel[2].x, 720.0f);
    EXPECT_FLOAT_EQ(panel[2].y, 1280.0f);
    // The close control sits inside the screen, in the upper right corner.
    auto close = objects.closeButton->gameObject().GetComponent<engine::RectTransform>()->ScreenCenter();
    // The centre must lie less than 120 pixels from the right edge and less than 130 from the top.
    EXPECT_GT(close.x, 600.0f);
    EXPECT_LT(close.x, 720.0f);
    EXPECT_GT(close.y, 1150.0f);
    EXPECT_LT(close.y, 1280.0f);
}

// The two ids differ from each other and from the defaults, so swapped or ignored settings would
// fail. They are on the component as soon as Build returns, so nothing has to settle.
TEST_F(AdsScene, AddAdsTakesTheAdUnitsFromTheSettings) {
    engine::Settings settings;
    settings.Set(engine::Settings::Key::InterstitialAdUnitId, "acme/full");
    settings.Set(engine::Settings::Key::BannerAdUnitId, "acme/strip");
    Build(settings);
    EXPECT_EQ(objects.ads->bannerID, "acme/strip");
    EXPECT_EQ(objects.ads->interstitialID, "acme/full");
}
