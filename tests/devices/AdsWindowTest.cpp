// The ads in the game's window: the banner along the bottom with the play display's buttons
// lifted out of its way, and the interstitial over everything. Needs a display (run the
// binary under xvfb-run); the screenshots go to $ZS_AD_SCREENSHOTS, or a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/AdsContent.h"
#include "content/GameScene.h"
#include "platform/engine/tween/PanelTween.h"
#include "content/SoundLoader.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/services/Settings.h"
#include "tests/support/GateFlags.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"
#include "ui/Ads.h"
#include "ui/UIBannerOffset.h"
#include "ui/UIHelpButton.h"
#include "ui/UIMainMenu.h"

namespace {

testsupport::DecodedPng readPng(const std::string& path) {
    testsupport::DecodedPng img;
    std::string error;
    EXPECT_TRUE(testsupport::ReadPngFile(path, img, &error)) << path << ": " << error;
    return img;
}

bool near(std::array<uint8_t, 3> p, unsigned rgb) {
    return std::abs(p[0] - static_cast<int>((rgb >> 16) & 0xFF)) <= 6 &&
           std::abs(p[1] - static_cast<int>((rgb >> 8) & 0xFF)) <= 6 && std::abs(p[2] - static_cast<int>(rgb & 0xFF)) <= 6;
}

// Zorvek's Sphere, solved, with the ads on: the scene both tests play in.
content::GameScene buildAdsLevel(engine::Scene& scene) {
    scene.BeginLoad();
    content::GameSceneOptions o;
    o.startLevel = LevelType::EightColors;
    o.scrambleTurns = 0;
    o.ads = true;
    content::GameScene game = content::BuildGameScene(scene, o);
    scene.EndLoad();
    return game;
}

TEST(AdsWindow, TheBannerSitsAtTheBottomUnderTheLiftedButtonsAndTheInterstitialCoversTheGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to see the ads in a window";
    testing_support::TempDirectory temp;
    const char* wanted = std::getenv("ZS_AD_SCREENSHOTS");
    const std::string dir = wanted && *wanted ? wanted : temp.Path();

    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options options;
    options.sound = false;
    options.ignoreOtherWindows = true;
    std::string why;
    ASSERT_TRUE(window.Open(options, &why)) << why;
    UIBannerOffset::bannerShown = false;
    {
        engine::Engine eng(window);
        content::GameScene game = buildAdsLevel(eng.scene());
        content::AdsObjects& ads = game.ads;
        game.soundLoader->Finish();
        // The undo button shows through its panel tween once a turn can be undone.
        auto* undoTween = game.hud.undoButton->gameObject().GetComponent<engine::PanelTween>();
        ASSERT_NE(undoTween, nullptr);

        auto settle = [&] {
            for (int i = 0; i < 100; ++i) {
                ads.network->WaitIdle();
                if (eng.MainThread().Empty()) break;
                eng.Frame();
            }
            for (int i = 0; i < 3; ++i) eng.Frame();
        };
        for (int i = 0; i < 120; ++i) eng.Frame();  // into the level, past its interstitial
        Ads::I->HideBanner();
        settle();
        const float undoY = undoTween->positions().end.y;
        Ads::I->ShowBanner();
        settle();
        EXPECT_FLOAT_EQ(undoTween->positions().end.y, undoY + content::AdsValues::BannerHeight)
            << "the undo button opens out of the banner's way";
        const std::string bannerShot = dir + "/ads-banner.png";
        window.RequestScreenshot(bannerShot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());

        Ads::I->ShowVideo();
        settle();
        const std::string interstitialShot = dir + "/ads-interstitial.png";
        window.RequestScreenshot(interstitialShot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());

        const unsigned paper = 0xF4F1EA;
        testsupport::DecodedPng banner = readPng(bannerShot);
        ASSERT_EQ(banner.height, 1280);
        // Rows counted from the top of the image: the strip fills the bottom 110 pixels
        // (sampled right of its text).
        EXPECT_TRUE(near(banner.At(700, 1280 - 10), paper));
        EXPECT_TRUE(near(banner.At(700, 1280 - 100), paper));
        EXPECT_FALSE(near(banner.At(360, 1280 - 130), paper));
        testsupport::DecodedPng interstitial = readPng(interstitialShot);
        EXPECT_TRUE(near(interstitial.At(360, 1280 - 240), paper));  // the card's lower half
        EXPECT_FALSE(near(interstitial.At(20, 640), content::GameSceneValues::BackgroundRgb));  // dimmed
    }
    UIBannerOffset::bannerShown = false;
}

// The help overlay of a regular level on small phones, the banner up: its close button
// shows whole above the banner (the screenshots are help-banner-WxH.png).
TEST(AdsWindow, TheHelpOverlaysCloseButtonShowsWholeAboveTheBanner) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to see the ads in a window";
    testing_support::TempDirectory temp;
    const char* wanted = std::getenv("ZS_AD_SCREENSHOTS");
    const std::string dir = wanted && *wanted ? wanted : temp.Path();
    const unsigned gotIt = 0x3D7BD9;
    for (auto [width, height] : {std::pair{432, 960}, std::pair{360, 640}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        desktop::DesktopBackend window;
        desktop::DesktopBackend::Options options;
        options.sound = false;
        // Other tests' windows taking the focus would pause the level under the help button.
        options.ignoreOtherWindows = true;
        options.width = width;
        options.height = height;
        std::string why;
        ASSERT_TRUE(window.Open(options, &why)) << why;
        UIBannerOffset::bannerShown = false;
        testsupport::ResetGateFlags();
        GateFlags::InMenu = true;  // as at program start
        engine::Engine eng(window);
        content::GameScene game = buildAdsLevel(eng.scene());
        game.soundLoader->Finish();
        auto settle = [&] {
            for (int i = 0; i < 100; ++i) {
                game.ads.network->WaitIdle();
                if (eng.MainThread().Empty()) break;
                eng.Frame();
            }
            for (int i = 0; i < 3; ++i) eng.Frame();
        };
        // Into the level, past its interstitial, until the sphere stands and help can open
        // (the start plays on real time, so a slow machine takes more frames).
        for (int i = 0; i < 120 || (!game.help.controller->CanHelp() && i < 100000); ++i) eng.Frame();
        Ads::I->ShowBanner();
        settle();
        game.help.helpButton->Click();
        ASSERT_TRUE(GateFlags::HelpActive);
        // The panels open on real time: frames run until they stand, however slow the machine.
        auto* textTween = game.help.textPanel->GetComponent<engine::PanelTween>();
        ASSERT_NE(textTween, nullptr);
        for (int i = 0; i < 5 || (textTween->isPlaying() && i < 100000); ++i) eng.Frame();
        const std::string shot = dir + "/help-banner-" + size + ".png";
        window.RequestScreenshot(shot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        testsupport::DecodedPng img = readPng(shot);
        ASSERT_EQ(img.height, height);
        // The button's lowest rows (counted from the top of the image) are its blue, and
        // they lie above the banner's strip (110 units at the canvas's scale).
        const float scale = std::min(width / 720.0f, height / 1280.0f);
        const auto corners = game.help.closeButton->gameObject().GetComponent<engine::RectTransform>()->ScreenCorners();
        const int left = static_cast<int>(corners[0].x) + 8, bottom = static_cast<int>(corners[0].y) + 3;
        EXPECT_GE(corners[0].y, content::AdsValues::BannerHeight * scale);
        EXPECT_TRUE(near(img.At(left, height - 1 - bottom), gotIt));
        EXPECT_FALSE(near(img.At(left, height - 1 - static_cast<int>(content::AdsValues::BannerHeight * scale) + 4), gotIt))
            << "the banner";
        UIBannerOffset::bannerShown = false;
    }
}

} // namespace
