// The settings and rate pop-ups drawn in a small phone-sized window: the screenshots land in
// the build folder for a look. Needs a display (for instance Xvfb); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/RateWindowPanel.h"
#include "content/SettingsPanel.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "tests/support/PngReader.h"
#include "tests/support/LogCapture.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"

namespace {

// One pop-up to draw. The name goes into the screenshot's file name and the failure trace; rate
// picks the rate window instead of the settings.
struct Shot {
    const char* name;
    int width, height;
    bool rate;
};

// Each shot gets its own preferences, window and engine, so the shots share no saved values and no
// scene. The pop-up is opened, its tween is run to the end, and the saved picture is read back to
// check one pixel.
TEST(PopUpWindow, SettingsAndRateWindowOnScreen) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display to open a window on";
    testing_support::LogCapture quiet;
    for (Shot s : {Shot{"settings-portrait", 360, 640, false}, Shot{"settings-landscape", 640, 360, false},
                   Shot{"rate-portrait", 360, 640, true}}) {
        SCOPED_TRACE(s.name);
        engine::PreferencesStore store;
        engine::PlayerPrefs::SetStore(&store);
        engine::PlayerPrefs::SetInt("LastAssembledType", 3);
        engine::PlayerPrefs::SetInt("MusicOn", 0);
        desktop::DesktopBackend window;
        desktop::DesktopBackend::Options o;
        o.width = s.width;
        o.height = s.height;
        o.sound = false;
        o.ignoreOtherWindows = true;  // other tests' windows come and go over it
        std::string error;
        if (!window.Open(o, &error)) GTEST_SKIP() << error;
        const std::string shot = std::string(ZS_BINARY_DIR) + "/popup-" + s.name + ".png";
        {
            // The inner block ends the engine before the window it draws to, and before the store
            // is detached below.
            engine::Engine eng(window);
            auto& scene = eng.scene();
            scene.BeginLoad();
            scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
            auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
            canvas->referenceHeight = 1280.0f;
            content::SettingsTargets targets;
            targets.musicObject = scene.CreateObject("Music");
            auto switches = content::BuildSettingsSwitches(scene, targets);
            auto settings = content::BuildSettingsPanel(scene, *canvas, switches);
            auto rate = content::BuildRateWindowPanel(scene, *canvas);
            scene.EndLoad();
            eng.Frame();
            if (s.rate) UIRateWindow::LevelCompleted();
            else settings.popUp->Open();
            // The window runs on its own clock: wait for the opening to end.
            engine::PanelTween* card = s.rate ? rate.card : settings.card;
            // At least five frames run even if the tween is not playing yet, so an opening that
            // starts a little late is still waited for. The limit of 100000 ends the loop if the
            // tween never stops.
            for (int i = 0; i < 5 || (card->isPlaying() && i < 100000); ++i) eng.Frame();
            // The request is served by a frame drawn after it, so one more frame runs before the
            // result is asked for.
            window.RequestScreenshot(shot);
            eng.Frame();
            ASSERT_TRUE(window.lastScreenshotOk());
            eng.Shutdown();
        }
        engine::PlayerPrefs::SetStore(nullptr);
        testsupport::DecodedPng img;
        ASSERT_TRUE(testsupport::ReadPngFile(shot, img, &error)) << error;
        // The card's dark blue fills the middle of the screen.
        auto c = img.At(img.width / 2, img.height / 2 + img.height / 20);
        // The pixel lies a twentieth of the height below the centre, at (180, 352) in a 360x640
        // picture. Both limits are upper ones, so white text or a bright backdrop there fails.
        EXPECT_LT(c[0], 60);
        EXPECT_LT(c[2], 90);
    }
}

} // namespace
