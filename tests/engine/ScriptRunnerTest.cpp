/*
 * Runs small text scripts against a scene of widgets and checks the printed state, the error text
 * and what the scene received. Run hands a script to a fresh ScriptRunner, which checks the lines
 * before running any, then carries them out until one fails; results go to out, and messages with
 * file name and line number go to err. The controls answer through clicks and the label, while
 * InputLog records the touches, Escape key and focus changes that reach the scene.
 */
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/engine/script/ScriptRunner.h"
#include "platform/engine/time/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Vector2;

// Remembers what input and focus changes the frames brought.
class InputLog : public engine::Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        for (const auto& t : engine::Input::touches()) {
            // Indexed by the phase's numeric value, so the order must match that of the enum.
            static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            seen.push_back(std::string(names[static_cast<int>(t.phase)]) + "#" + std::to_string(t.fingerId));
        }
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) seen.push_back("Escape");
    }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "no focus"); }
};

class ScriptRunnerTest : public EngineTest {
protected:
    ScriptRunnerTest() {
        scene().BeginLoad();
        auto* canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        play = Widget("Play", canvas, {360, 640})->AddComponent<engine::Button>();
        label = Widget("Label", canvas, {360, 900})->AddComponent<engine::Text>();
        label->raycastTarget = false;
        label->text = "Ready";
        play->onClick.AddListener([this] { label->text = "Clicked " + std::to_string(++clicks); });
        sound = Widget("Sound", canvas, {100, 100})->AddComponent<engine::Toggle>();
        // Hidden and Cover share one place and size, and Cover, made later, lies on top and
        // receives the taps there.
        Widget("Hidden", canvas, {600, 100})->AddComponent<engine::Button>();
        auto* cover = Widget("Cover", canvas, {600, 100});
        cover->AddComponent<engine::Image>();
        input = scene().CreateObject("Input")->AddComponent<InputLog>();
        scene().EndLoad();
        eng.Frame();
    }
    // center is in screen pixels from the lower left of a 720 x 1280 screen; taking off half of
    // that gives the position from the canvas centre. Play at (360, 640) lands on (0, 0), which is
    // what its localPosition prints.
    engine::GameObject* Widget(const std::string& name, engine::GameObject* parent, Vector2 center) {
        auto* o = scene().CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {160, 80};
        rt->setLocalPosition({center.x - 360, center.y - 640, 0});
        return o;
    }
    bool Run(const std::string& script) {
        // Both streams are emptied first, so after a call they hold the output of that run alone.
        out.str("");
        err.str("");
        engine::ScriptRunner runner(eng, backend, out, err);
        return runner.RunString(script, "test.script");
    }

    std::ostringstream out, err;
    engine::Button* play;
    engine::Text* label;
    engine::Toggle* sound;
    InputLog* input;
    int clicks = 0;
};

TEST_F(ScriptRunnerTest, PressTapsTheControlAndDumpsState) {
    engine::PlayerPrefs::SetInt("ScriptRunnerTest.Level", 2);
    ASSERT_TRUE(Run("# a comment\n"
                    "text Label\n"
                    "press Play      # tap at its centre\n"
                    "text Label\n"
                    "press Sound\n"
                    "print Sound isOn\n"
                    "print Play interactable\n"
                    "print \"Canvas/Play\" localPosition\n"
                    "active Play\n"
                    "pref ScriptRunnerTest.Level\n"
                    "pref ScriptRunnerTest.Missing\n"
                    "echo done  now\n"))
        << err.str();
    // Names are printed as the script wrote them, path included. Comments leave nothing, and echo
    // joins its words with one space, though two stood between them.
    EXPECT_EQ(out.str(),
              "Label.text = Ready\n"
              "Label.text = Clicked 1\n"
              "Sound.isOn = true\n"
              "Play.interactable = true\n"
              "Canvas/Play.localPosition = (0, 0, 0)\n"
              "Play.activeSelf = true\n"
              "pref ScriptRunnerTest.Level = 2\n"
              "pref ScriptRunnerTest.Missing = (none)\n"
              "done now\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ScriptRunnerTest, BadLinesAreAllReportedAndNothingRuns) {
    // The first line is valid, yet clicks stays 0: the whole script is checked before any of it
    // runs. Line numbers count from 1 and include the blank third line.
    EXPECT_FALSE(Run("press Play\n"
                     "jump 3\n"
                     "\n"
                     "tap 10\n"
                     "key Enter\n"
                     "wait 2 weeks\n"
                     "down 1 2 -1\n"
                     "print \"Play\n"));
    EXPECT_EQ(err.str(),
              "test.script:2: unknown command 'jump'\n"
              "test.script:4: usage: tap X Y [FINGER]\n"
              "test.script:5: unknown key 'Enter' (known: Escape, K, Z, U, Space, Return, Backspace, F1, F2, F12)\n"
              "test.script:6: unknown unit 'weeks' (frames, seconds or realtime)\n"
              "test.script:7: finger must be a whole number from 0, not '-1'\n"
              "test.script:8: unclosed quote\n");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, FailingCommandStopsTheScript) {
    EXPECT_FALSE(Run("press Play\npress Missing\npress Play\n"));
    EXPECT_EQ(err.str(), "test.script:2: no object named 'Missing'\n");
    // The press before the failing line has taken effect and the one after it has not: 1, not 0 or
    // 2.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, ScreenshotsGoThroughTheBackendsHandlersAndFailWithoutOne) {
    EXPECT_FALSE(Run("press Play\nscreenshot shot.png\npress Play\n"));
    EXPECT_EQ(err.str(), "test.script:2: no screen to save a screenshot of (the window is needed)\n");
    EXPECT_EQ(clicks, 1);

    std::vector<std::string> requested;
    bool saved = true;
    engine::ScriptRunner runner(eng, backend, out, err);
    // The first handler is given the path, the second tells whether the save worked. A frame runs
    // for the shot, so frameCount goes up by one.
    runner.SetScreenshotHandlers([&](const std::string& path) { requested.push_back(path); }, [&] { return saved; });
    const long long before = engine::Time::frameCount();
    EXPECT_TRUE(runner.RunString("screenshot a.png\n"));
    EXPECT_EQ(engine::Time::frameCount(), before + 1) << "the frame that is saved runs";
    saved = false;
    // This runner is used without Run, so err is not emptied for it and has to be cleared by hand.
    err.str("");
    EXPECT_FALSE(runner.RunString("screenshot b.png\n", "test.script"));
    EXPECT_EQ(err.str(), "test.script:1: the screenshot could not be saved at b.png\n");
    EXPECT_EQ(requested, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(ScriptRunnerTest, CoveredControlCannotBePressed) {
    EXPECT_FALSE(Run("press Hidden\n"));
    EXPECT_EQ(err.str(), "test.script:1: cannot press 'Hidden': a tap at (600, 100) reaches 'Cover'\n");
    EXPECT_FALSE(Run("press Label\n"));
    EXPECT_EQ(err.str(), "test.script:1: 'Label' has no button or toggle\n");
    play->gameObject().SetActive(false);
    EXPECT_FALSE(Run("press Play\n"));
    EXPECT_EQ(err.str(), "test.script:1: cannot press 'Play': it is not active\n");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, InertControlTakesThePressWithoutReacting) {
    play->interactable = false;
    ASSERT_TRUE(Run("press Play\n")) << err.str();
    // The tap does reach the button, so the command succeeds; the button just raises no onClick.
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, WithoutAnEventSystemPressUsesTheControlDirectly) {
    // With the event system inactive there is nothing to turn a tap into a click, so press has to
    // act on the control itself.
    scene().Find("EventSystem")->SetActive(false);
    ASSERT_TRUE(Run("press Play\n")) << err.str();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, TouchesKeysAndFocusReachTheGame) {
    ASSERT_TRUE(Run("drag 100 100 200 100 3 1\n"
                    "down 50 50\n"
                    "wait 1 frames\n"
                    "up 50 50\n"
                    "cancel 4\n"
                    "key Escape\n"
                    "focus lost\n"
                    "focus gained\n"))
        << err.str();
    // The drag's last two words are 3 steps and finger 1, giving three Moved entries. A touch
    // without a finger number is finger 0, and the waited frame finds it Stationary. cancel 4 adds
    // nothing, as no touch 4 is down.
    EXPECT_EQ(input->seen, (std::vector<std::string>{"Began#1", "Moved#1", "Moved#1", "Moved#1", "Ended#1", "Began#0",
                                                     "Stationary#0", "Ended#0", "Escape", "no focus", "focus"}));
}

TEST_F(ScriptRunnerTest, WaitsRunFramesOnGameOrRealTime) {
    double t0 = eng.time().time;
    ASSERT_TRUE(Run("wait 1.5 seconds\nwait 10 frames\n")) << err.str();
    // 1.5 s of game time plus 10 frames of 0.02 s is 1.7 s. The tolerance is far below one frame,
    // so neither wait may run a frame too many.
    EXPECT_NEAR(eng.time().time - t0, 1.5 + 10 * 0.02, 1e-4);

    engine::Time::setTimeScale(0.0f);
    double r0 = eng.time().realtimeSinceStartup;
    ASSERT_TRUE(Run("wait 0.5 realtime\n")) << err.str();
    // Allows for one frame of 0.02 s, since a wait can only end on a frame.
    EXPECT_NEAR(eng.time().realtimeSinceStartup - r0, 0.5, 0.021);
    // Game time does not move at scale 0, so this wait could never be met; the runner has to give
    // up with an error instead of looping for good.
    EXPECT_FALSE(Run("wait 0.1 seconds\n"));
    EXPECT_NE(err.str().find("test.script:1: waited"), std::string::npos) << err.str();
    engine::Time::setTimeScale(1.0f);
}

TEST_F(ScriptRunnerTest, ScreenSizeChangesWhatTheGameSees) {
    ASSERT_TRUE(Run("screen 1080 1920\n")) << err.str();
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
}

TEST_F(ScriptRunnerTest, UnknownFieldIsAnError) {
    EXPECT_FALSE(Run("print Play colour\n"));
    EXPECT_EQ(err.str(), "test.script:1: 'Play' has no field 'colour'\n");
}

TEST_F(ScriptRunnerTest, MissingFileIsReported) {
    engine::ScriptRunner runner(eng, backend, out, err);
    EXPECT_FALSE(runner.RunFile("/nonexistent/dir/run.script"));
    EXPECT_EQ(err.str(), "/nonexistent/dir/run.script: cannot read the script file\n");
}

// The help is the command table itself: every command it lists is one the checker knows,
// and a wrong word count is answered with that command's own usage line.
TEST_F(ScriptRunnerTest, EveryCommandInTheHelpIsKnownAndAnswersWithItsUsage) {
    std::istringstream help(engine::ScriptRunner::Help());
    std::string line;
    int listed = 0;
    while (std::getline(help, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        SCOPED_TRACE(name);
        ++listed;
        if (name == "echo") continue;  // takes any words
        // Eight words are more than any other listed command takes; the longest call in these
        // tests, drag, has six.
        const std::string tooMany = name + " 1 2 3 4 5 6 7 8";
        EXPECT_FALSE(Run(tooMany));
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(err.str().rfind("test.script:1: usage: " + name, 0), 0u) << err.str();
    }
    // Has to change with the command table; it also keeps an empty help from passing with the loop
    // never entered.
    EXPECT_EQ(listed, 18);
}

} // namespace
} // namespace enginetest
