// The screens as players really use them: a second tap while a panel closes, Escape
// pressed twice or over two layers, the help overlay opened again. Only the top screen
// takes a tap or the back key, and a panel on its way out takes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIHelpButton.h"
#include "ui/UISettings.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// Replays hasty input on stacked screens and checks that each press acts once and on the top
// screen only. Play stores the progress, builds the harness and waits until the game can be
// played, so it has to run before the other helpers, which use that harness. Tap and Escape send
// raw input, whatever lies under it, while Real waits in real time and so also passes while the
// game is paused. ExpectShownWhole then tells a panel that is fully back from one left half
// closed. The parameterised fixtures below add the gap between two presses.
class ScreenStack : public ::testing::Test {
protected:
    // A regular game of `kind`, past its start animation, every tutorial done.
    void Play(LevelType kind, int width = 720, int height = 1280) {
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        // Opens all three levels, so a level button asks to switch and not to skip.
        GamePrefs::SetLastAssembledType(2);
        content::GameSceneOptions o;
        o.startLevel = kind;
        // Built here and not in a constructor, because level and screen size differ by test and
        // the progress has to be stored first.
        h = std::make_unique<GameHarness>(o, width, height);
        h->Frames(2);
        ASSERT_TRUE(h->UntilPlayable());
        Real(0.5f);  // the play display's buttons come in
    }
    engine::GameObject& Object(const std::string& name) {
        // The second argument lets the search find inactive objects too, which closed panels and
        // their buttons are.
        engine::GameObject* o = h->eng->scene().Find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    engine::Vector2 CentreOf(const std::string& name) {
        return Object(name).GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    // A finger down and up on that point, one frame each.
    void Tap(engine::Vector2 at) {
        // Each tap takes two frames, which the gaps in the tables below have to count in.
        h->backend.PointerDown(0, at);
        h->Frames(1);
        h->backend.PointerUp(0, at);
        h->Frames(1);
    }
    void Escape() { ASSERT_TRUE(h->Run("key Escape\n")); }
    void Real(float seconds) { ASSERT_TRUE(h->Run("wait " + std::to_string(seconds) + " realtime\n")); }
    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : h->EventNames()) n += e == event;
        return n;
    }
    engine::PanelTween& PausePanel() { return *h->game.pause.pause->Tweens.front(); }
    // Shown whole: opened to the end, fully opaque, its control taking taps.
    void ExpectShownWhole(engine::PanelTween& panel, const engine::Button& control) {
        EXPECT_TRUE(panel.gameObject().activeInHierarchy());
        // This tells the direction and not movement: it stays true once the panel is fully open,
        // so together with a progress of 1 it means opened to the end.
        EXPECT_TRUE(panel.isOpening()) << panel.gameObject().name() << " plays its opening";
        EXPECT_FLOAT_EQ(panel.progress(), 1.0f) << panel.gameObject().name();
        // A panel can reach its end position and still be faint or deaf to taps, so the control
        // inside it is checked as well.
        EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(control.gameObject()), 1.0f) << control.name();
        EXPECT_TRUE(control.IsInteractable()) << control.name();
    }

    // Declared before the harness, so it is destroyed after it and the scene goes first.
    ScopedPreferences prefs;
    std::unique_ptr<GameHarness> h;
};

// How a player leaves the pause menu twice within its closing.
struct TwiceCase {
    const char* name;
    bool escape;       // the back key; else taps on Resume
    int framesApart;   // between the first and the second
};

// ScreenStack already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ResumeTwice : public ScreenStack, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(ResumeTwice, ResumesOnceAndThePauseMenuOpensWholeNextTime) {
    const TwiceCase c = GetParam();
    Play(LevelType::FourColors);
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\n"));
    ASSERT_TRUE(GateFlags::Paused);
    // Taken while the menu is at rest. The second tap goes to the same spot on the screen, as a
    // finger would, even if the button has moved or gone by then.
    const engine::Vector2 resume = CentreOf("Resume Button");
    for (int i = 0; i < 2; ++i) {
        if (c.escape) Escape();
        else Tap(resume);
        if (i == 0) h->Frames(c.framesApart);
    }
    Real(1.0f);
    // In play, Escape opens the pause menu, so a second press that got through to the play display
    // would leave the game paused here.
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(h->game.pause.root->activeSelf());

    // The next pause shows the whole menu again, and resumes as it should.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\n"));
        ExpectShownWhole(PausePanel(), *h->game.pause.resume);
        // Uses the point from the first pause, so it resumes only if the button is back in its old
        // place.
        Tap(resume);
        Real(1.0f);
        EXPECT_FALSE(GateFlags::Paused);
    }
}

// Two taps with 6 frames between them start 8 frames apart, about 0.13 s at 60 frames a second,
// which is still within the closing.
INSTANTIATE_TEST_SUITE_P(Ways, ResumeTwice,
                         ::testing::Values(TwiceCase{"ResumeTappedTwice", false, 6},
                                           TwiceCase{"EscapeTwice", true, 6},
                                           TwiceCase{"EscapeOnNextFrame", true, 0},
                                           TwiceCase{"EscapeLateInTheClosing", true, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenStack, PausingWhileThePauseMenuClosesOpensItWholeAgain) {
    Play(LevelType::FourColors);
    PauseController& pause = *h->game.pause.pause;
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\n"));
    pause.Unpause();
    Real(0.15f);
    // Makes sure the pause below really meets a closing panel; if the closing became shorter than
    // 0.15 s, the test would stop here and not pass for the wrong reason.
    ASSERT_FALSE(PausePanel().isOpening()) << "on its way out";
    pause.Pause();
    Real(0.6f);
    EXPECT_TRUE(GateFlags::Paused);
    ExpectShownWhole(PausePanel(), *h->game.pause.resume);
}

TEST_F(ScreenStack, LosingFocusWhileThePauseMenuClosesKeepsTheGamePaused) {
    Play(LevelType::FourColors);
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\n"));
    Tap(CentreOf("Resume Button"));
    Real(0.15f);
    ASSERT_TRUE(h->Run("focus lost\n"));
    // Longer than the closing takes, so an unpause that came only at its end would be caught.
    Real(1.0f);
    EXPECT_TRUE(GateFlags::Paused) << "the player switched away while the menu closed";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ExpectShownWhole(PausePanel(), *h->game.pause.resume);
}

// The second tap on a pop-up's yes, 0.05 to 0.25 s after the first.
class YesTwice : public ScreenStack, public ::testing::WithParamInterface<int> {};

TEST_P(YesTwice, TheRestartQuestionRestartsOnceAndStaysOnItsLevel) {
    Play(LevelType::EightColors);
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\npress \"Restart Button\"\nwait 0.6 realtime\n"));
    const engine::Vector2 yes = CentreOf("Restart PopUp Yes");
    Tap(yes);
    h->Frames(GetParam());
    Tap(yes);
    Real(1.0f);
    // A second tap that fell through the closing question could press a level button beneath it,
    // which would show as another level here.
    EXPECT_EQ(h->game.switcher->CurrentSphereType, Type::EightColors);
    EXPECT_EQ(Count("sphereRestart"), 1);
    EXPECT_EQ(Count("sphereLaunch"), 1) << "the launch at the start only";
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_FALSE(h->game.pause.restartPopUp->gameObject().activeSelf()) << "the question is gone";
}

TEST_P(YesTwice, TheSwitchQuestionSwitchesOnce) {
    Play(LevelType::FourColors);
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\npress \"Pause Level 1\"\nwait 0.6 realtime\n"));
    ASSERT_TRUE(h->game.pause.switchPopUp->IsOpen());
    // The start of the game has already sent events, so the checks below compare with these counts
    // and not with zero.
    const int launches = Count("sphereLaunch"), continued = Count("continuedSphere");
    const engine::Vector2 yes = CentreOf("Switch PopUp Yes");
    Tap(yes);
    h->Frames(GetParam());
    Tap(yes);
    Real(1.0f);
    EXPECT_EQ(h->game.switcher->CurrentSphereType, Type::TwoColors);
    EXPECT_EQ(Count("sphereLaunch"), launches + 1);
    // An upper bound only: the switch may send this event or not, but never twice.
    EXPECT_LE(Count("continuedSphere"), continued + 1);
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_FALSE(h->game.pause.switchPopUp->gameObject().activeSelf());
}

// Frames between the taps at 60 a second: the second tap lands 0.05, 0.15 and 0.25 s later.
INSTANTIATE_TEST_SUITE_P(Gaps, YesTwice, ::testing::Values(1, 7, 13),
                         [](const auto& info) { return "Apart" + std::to_string(info.param + 2) + "Frames"; });

TEST_F(ScreenStack, EscapeClosesOnlyTheTopScreen) {
    Play(LevelType::FourColors);
    // Settings over the pause menu: the first Escape closes the settings only.
    ASSERT_TRUE(h->Run("press \"Pause Button\"\nwait 0.6 realtime\npress \"Pause Settings Button\"\nwait 0.6 realtime\n"));
    ASSERT_TRUE(h->game.settingsPanel.popUp->IsOpen());
    Escape();
    // Real time, since the pause menu underneath keeps the game clock stopped.
    Real(0.6f);
    EXPECT_FALSE(h->game.settingsPanel.root->activeSelf());
    EXPECT_TRUE(GateFlags::Paused) << "the pause menu is still up";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ExpectShownWhole(PausePanel(), *h->game.pause.resume);

    // A question over the pause menu: Escape answers no.
    ASSERT_TRUE(h->Run("press \"Restart Button\"\nwait 0.6 realtime\n"));
    Escape();
    Real(0.6f);
    EXPECT_FALSE(h->game.pause.restartPopUp->gameObject().activeSelf());
    EXPECT_TRUE(GateFlags::Paused);
    EXPECT_EQ(h->game.switcher->CurrentSphereType, Type::FourColors);
    // The missing event shows that Escape took the question's no and did not accept it.
    EXPECT_EQ(Count("sphereRestart"), 0);

    // Then the pause menu itself, then the play display's pause.
    Escape();
    Real(0.6f);
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Escape();
    EXPECT_TRUE(GateFlags::Paused);
    // Lets the menu open fully, so the next Escape meets an open panel and not one still moving.
    Real(0.6f);
    Escape();
    Real(0.6f);
    EXPECT_FALSE(GateFlags::Paused);
}

TEST_F(ScreenStack, EscapeClosesTheHelpOverlayAndNothingUnderIt) {
    Play(LevelType::FourColors);
    ASSERT_TRUE(h->Run("press \"Help Button\"\nwait 1 realtime\n"));
    ASSERT_TRUE(GateFlags::HelpActive);
    Escape();
    EXPECT_FALSE(h->game.pause.root->activeSelf()) << "no pause menu over the overlay";
    Escape();  // a second press while the overlay closes
    // Time stays stopped until the overlay has gone, so the second press must neither cut the
    // closing short nor start the clock early.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the overlay is still closing";
    Real(1.0f);
    EXPECT_FALSE(GateFlags::HelpActive);
    EXPECT_FALSE(h->game.help.help->activeSelf());
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ScreenStack, TapsBesideTheHelpPanelsReachNothingUnderThem) {
    // Held sideways the corners' buttons lie well outside the overlay's panels.
    Play(LevelType::FourColors, 1280, 720);
    ASSERT_TRUE(h->Run("press \"Help Button\"\nwait 1 realtime\n"));
    for (const char* control : {"Pause Button", "Help Button"}) {
        SCOPED_TRACE(control);
        Tap(CentreOf(control));
        // Leaves time for a wrongly opened pause menu, or a closing overlay, to show in the
        // checks.
        Real(0.6f);
        EXPECT_FALSE(GateFlags::Paused);
        EXPECT_TRUE(GateFlags::HelpActive);
        // A panel on its way out takes no taps, so a live close button means the tap did not start
        // the overlay closing.
        EXPECT_TRUE(h->game.help.closeButton->IsInteractable());
    }
}

TEST_F(ScreenStack, EscapeClosesTheStatisticsScreen) {
    // The harness is built without a start level because the statistics button belongs to the
    // menu, and Play would go straight into a game. A stored type above zero avoids the welcome of
    // a first run.
    GamePrefs::SetLastAssembledType(1);
    h = std::make_unique<GameHarness>();
    h->Frames(2);
    ASSERT_TRUE(h->Run("press \"Menu Statistics Button\"\nwait 1 realtime\n"));
    ASSERT_TRUE(h->game.stats.Screen.Root->activeSelf());
    Escape();
    Real(1.0f);
    EXPECT_FALSE(h->game.stats.Screen.Root->activeSelf());
}

TEST_F(ScreenStack, TheHelpOverlayOpensWholeEveryTime) {
    Play(LevelType::FourColors);
    // Whatever a closing leaves behind can show only from the second round on, so one opening
    // would prove little.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h->Run("press \"Help Button\"\nwait 1 realtime\n"));
        ASSERT_TRUE(GateFlags::HelpActive);
        for (engine::PanelTween* panel : h->game.help.controller->HelpTweens()) ExpectShownWhole(*panel, *h->game.help.closeButton);
        // The titles are indexed by level from zero, so the four-colour game shows title 1.
        EXPECT_TRUE(h->game.help.titles[1]->gameObject().activeInHierarchy());
        EXPECT_FALSE(h->game.switcher->CurrentSphere->gameObject().activeSelf()) << "the model stands in for it";
        Tap(CentreOf("Help Close Button"));
        Real(1.0f);
        EXPECT_FALSE(GateFlags::HelpActive);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_TRUE(h->game.switcher->CurrentSphere->gameObject().activeSelf());
        // No model may stay active after the close, or it would stand in the scene beside the real
        // sphere, which is back by now.
        for (engine::GameObject* model : h->game.help.helpSpheres) EXPECT_FALSE(model->activeSelf());
    }
}

} // namespace
