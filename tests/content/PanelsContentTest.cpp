// The settings and rate pop-ups as built into the scene, driven by taps on the headless
// backend: what the player sees fits the screen, reads at phone size and does its job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RateWindowPanel.h"
#include "content/SettingsPanel.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"
#include "ui/UIProModeToggle.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"

using engine::GameObject;
using engine::Vector2;

namespace {

struct Screen {
    int width, height;
};

// Builds both settings panels and the rate window on one canvas, and drives them through the same
// pointer and key input a player's device would give. Each instance brings its own preferences and
// engine, so a test can build one per screen size and nothing chosen in an earlier one carries
// over.
class PanelScene {
public:
    explicit PanelScene(Screen s) : backend(s.width, s.height, 1.0 / 60.0), eng(backend) {
        // The store goes in before any panel is built, so whatever the panels read or write while
        // starting up lands in this scene's own preferences.
        engine::PlayerPrefs::SetStore(&store);
        auto& scene = eng.scene();
        scene.BeginLoad();
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        auto* canvasObject = scene.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->referenceHeight = 1280.0f;
        targets.proModeDisplay = scene.CreateObject("ProMovesText", canvasObject);
        targets.timerDisplay = scene.CreateObject("TimeText", canvasObject);
        targets.soundObject = scene.CreateObject("Sounds");
        targets.musicObject = scene.CreateObject("Music");
        // One set of switches, built once the targets are filled in, goes to both panels. That
        // sharing is what lets a tap in the menu's panel show in the pause menu's.
        switches = content::BuildSettingsSwitches(scene, targets);
        menuSettings = content::BuildSettingsPanel(scene, *canvas, switches);
        pauseSettings = content::BuildSettingsPanel(scene, *canvas, switches);
        rate = content::BuildRateWindowPanel(scene, *canvas);
        scene.EndLoad();
        // One frame runs before the test body, so no check or tap meets a scene that has never
        // been updated.
        eng.Frame();
    }
    // The engine shuts down while the store is still installed, and the store is detached before
    // the members are destroyed, so PlayerPrefs is not left pointing at a dead object.
    ~PanelScene() {
        eng.Shutdown();
        engine::PlayerPrefs::SetStore(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame();
    }
    // Press and release each get a frame of their own, both at the centre measured before the
    // press. The control's object must have a RectTransform, and its panel should have finished
    // moving, or the point taken is one it is only passing through.
    void Tap(const engine::Component* control) {
        const Vector2 at = control->gameObject().GetComponent<engine::RectTransform>()->ScreenCenter();
        backend.PointerDown(0, at);
        eng.Frame();
        backend.PointerUp(0, at);
        eng.Frame();
    }
    void Back() {
        backend.KeyPress(engine::KeyCode::Escape);
        eng.Frame();
    }

    // Declaration order matters here: the engine is built from the backend, and members are
    // destroyed in reverse, so the store and the backend both outlive the engine.
    engine::PreferencesStore store;
    engine::HeadlessBackend backend;
    engine::Engine eng;
    engine::Canvas* canvas = nullptr;
    content::SettingsTargets targets;
    content::SettingsSwitches switches;
    content::SettingsPanel menuSettings, pauseSettings;
    content::RateWindowPanel rate;
};

// Every label reads at 14 pixels or more on a 360x640 phone, and every element of the
// open pop-up lies on the screen, upright and turned sideways.
TEST(PopUpPanels, FitTheScreenAndReadAtPhoneSize) {
    testing_support::LogCapture quiet;
    for (Screen s : {Screen{360, 640}, Screen{640, 360}, Screen{720, 1280}, Screen{1280, 720}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        PanelScene p(s);
        p.menuSettings.popUp->Open();
        p.rate.rateWindow->Show();
        // At 60 frames a second this is half a second, time for the opening animations to end
        // before positions are measured.
        p.Frames(30);
        for (GameObject* root : {p.menuSettings.root, p.rate.window}) {
            for (auto* text : root->GetComponentsInChildren<engine::Text>()) {
                SCOPED_TRACE(text->name());
                if (s.width == 360) {
                    EXPECT_GE(text->fontSize * p.canvas->scaleFactor(), 14.0f);
                }
                auto* r = text->gameObject().GetComponent<engine::RectTransform>();
                // The corners are those of the label's rectangle; half a pixel of slack on each
                // side absorbs rounding in the layout.
                for (Vector2 c : r->ScreenCorners()) {
                    EXPECT_GE(c.x, -0.5f);
                    EXPECT_LE(c.x, s.width + 0.5f);
                    EXPECT_GE(c.y, -0.5f);
                    EXPECT_LE(c.y, s.height + 0.5f);
                }
            }
        }
    }
}

TEST(PopUpPanels, SettingsSwitchesInTheMenuAndPausePanelsStayInStep) {
    testing_support::LogCapture quiet;
    PanelScene p({360, 640});
    EXPECT_FALSE(p.menuSettings.root->activeSelf());
    p.menuSettings.popUp->Open();
    p.Frames(30);

    // This switch works as a mute: turned on, it leaves the music object inactive and the stored
    // MusicOn at 0. Sound and timer are turned the same way round, while pro mode stores 1 when
    // its switch is on.
    p.Tap(p.menuSettings.music.toggle);
    EXPECT_TRUE(p.menuSettings.music.toggle->isOn());
    EXPECT_TRUE(p.pauseSettings.music.toggle->isOn());
    EXPECT_FALSE(p.targets.musicObject->activeSelf());
    EXPECT_EQ(GamePrefs::MusicOn(), 0);

    p.Tap(p.menuSettings.sound.toggle);
    EXPECT_FALSE(p.targets.soundObject->activeSelf());
    p.Tap(p.menuSettings.timer.toggle);
    EXPECT_EQ(GamePrefs::TimerOn(), 0);
    EXPECT_TRUE(p.pauseSettings.timer.toggle->isOn());

    // Locked on a fresh install: the tap changes nothing.
    p.Tap(p.menuSettings.proMode.toggle);
    EXPECT_FALSE(p.menuSettings.proMode.toggle->isOn());
    // While locked, the box is drawn at half opacity.
    EXPECT_FLOAT_EQ(p.menuSettings.proMode.box->color.a, 0.5f);
    EXPECT_EQ(GamePrefs::ProModeOn(), 0);
    // Unlocking goes through the shared switches, so the same tap that did nothing above now takes
    // effect in both panels.
    p.switches.proMode->UnlockProMode();
    p.Tap(p.menuSettings.proMode.toggle);
    EXPECT_TRUE(p.pauseSettings.proMode.toggle->isOn());
    EXPECT_EQ(GamePrefs::ProModeOn(), 1);

    // The back key closes it with its animation.
    p.Back();
    // The card counts as closed right after the key press; the root is checked only after 30 more
    // frames, when the closing animation has had time to run.
    EXPECT_FALSE(p.menuSettings.card->isOpen());
    p.Frames(30);
    EXPECT_FALSE(p.menuSettings.root->activeSelf());

    // Opened again from the pause menu, its switches show the same.
    p.pauseSettings.popUp->Open();
    p.Frames(30);
    EXPECT_TRUE(p.pauseSettings.music.toggle->isOn());
    p.Tap(p.pauseSettings.doneButton);
    p.Frames(30);
    EXPECT_FALSE(p.pauseSettings.root->activeSelf());
}

TEST(PopUpPanels, RateWindowAsksAndItsButtonsRateOrClose) {
    testing_support::LogCapture log;
    engine::Settings settings;
    settings.Set(engine::Settings::Key::StoreRatingLink, "https://example.org/store/zorveks-sphere");
    engine::Settings::SetCurrent(&settings);
    std::vector<std::string> opened;
    // The handler records each address instead of opening it, and returns true as a successful
    // open would. It holds a reference to the local list, so it must be removed before the test
    // returns.
    engine::UrlOpener::SetHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    {
        // The inner block destroys the scene before the settings and the handler it may use are
        // taken away.
        PanelScene p({360, 640});
        EXPECT_FALSE(p.rate.permanentButton->activeSelf());
        // A static call, so the window is reached without a handle from the test; on fresh
        // preferences one completed level is enough to bring it up, along with the permanent
        // button.
        UIRateWindow::LevelCompleted();
        p.Frames(30);
        EXPECT_TRUE(p.rate.window->activeSelf());
        EXPECT_TRUE(p.rate.permanentButton->activeSelf());
        p.Tap(p.rate.laterButton);
        p.Frames(30);
        EXPECT_FALSE(p.rate.window->activeSelf());
        // Putting it off is not stored as a rating, so the permanent button stays and can open the
        // window again.
        EXPECT_EQ(GamePrefs::Rated(), 0);

        p.Tap(p.rate.permanentButton->GetComponent<engine::Button>());
        p.Frames(30);
        EXPECT_TRUE(p.rate.window->activeSelf());
        p.Tap(p.rate.rateButton);
        p.Frames(30);
        // Comparing the whole list also proves that the link was opened exactly once, and not by
        // the earlier taps.
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/store/zorveks-sphere"});
        EXPECT_EQ(GamePrefs::Rated(), 1);
        EXPECT_FALSE(p.rate.window->activeSelf());
        EXPECT_FALSE(p.rate.permanentButton->activeSelf());
    }
    // Handler and settings are global and refer to locals of this test, so both are cleared for
    // the tests that follow.
    engine::UrlOpener::SetHandler({});
    engine::Settings::SetCurrent(nullptr);
}

} // namespace
