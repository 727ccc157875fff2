// The pause menu over the real scene: what a level button does from each situation, the
// restart, and the marks of the level buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "session/GameAnimator.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UISettings.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// Drives the pause menu of a real scene as a player would and checks where each press leads. A
// test writes stored progress first, then builds the harness with a start level, runs it into the
// wanted situation, pauses, and presses buttons by name through short scripts. A table covers
// which question a level button asks; single tests cover the buttons' looks, the stopped clock,
// and restarts with and without a scramble. Waits after a pause count real time, because pausing
// sets the time scale to zero.
enum class Outcome { Switches, Skip, Switch, Restart };

// Levels are zero-based indices here, while LevelType and SphereType values are one higher:
// playing 0 starts LevelType 1, and chosen 1 has to end on SphereType 2.
struct ChoiceCase {
    const char* name;
    int lastAssembled;  // progress: "LastAssembledType"
    bool tutorialsDone;
    int playing;        // level index being played
    bool playable;      // after the start animation (else during it)
    bool solved;
    int chosen;         // level button pressed
    // Switches means at once, without a question; the other values name the pop-up that has to
    // open.
    Outcome outcome;
};

class PauseChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PauseChoice, ALevelButtonSwitchesOrAsksAsTheSituationNeeds) {
    const ChoiceCase c = GetParam();
    // Declared before the harness, so it is destroyed after it and outlives the scene.
    ScopedPreferences prefs;
    GamePrefs::SetLastAssembledType(c.lastAssembled);
    if (c.tutorialsDone) {
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
    }
    content::GameSceneOptions o;
    o.startLevel = static_cast<LevelType>(c.playing + 1);
    GameHarness h(o);
    h.Frames(2);
    // Without this wait only two frames have run, and the pause then falls into the start
    // animation.
    if (c.playable) {
        ASSERT_TRUE(h.UntilPlayable());
    }
    if (c.solved) {
        h.game.switcher->SimulateWin();
        // Gives the simulated win game time to take effect before the pause stops the clock.
        h.Seconds(0.5f);
    }
    PauseController& pause = *h.game.pause.pause;
    pause.Pause();
    h.Frames(2);
    const std::string button = "Pause Level " + std::to_string(c.chosen + 1);
    ASSERT_TRUE(h.Run("press \"" + button + "\"\nwait 0.5 realtime\n"));
    // Switches leaves this null, which equals none of the pop-ups, so the loop below then requires
    // all three to be closed. Otherwise it requires the expected one to be open and the other two
    // closed.
    UISettings* expected = c.outcome == Outcome::Skip      ? h.game.pause.skipPopUp
                           : c.outcome == Outcome::Switch  ? h.game.pause.switchPopUp
                           : c.outcome == Outcome::Restart ? h.game.pause.restartPopUp
                                                           : nullptr;
    for (UISettings* p : {h.game.pause.skipPopUp, h.game.pause.switchPopUp, h.game.pause.restartPopUp})
        EXPECT_EQ(p->IsOpen(), p == expected) << p->gameObject().name();
    if (c.outcome == Outcome::Switches) {
        EXPECT_EQ(static_cast<int>(h.game.switcher->CurrentSphereType), c.chosen + 1);
        return;
    }
    EXPECT_EQ(static_cast<int>(h.game.switcher->CurrentSphereType), c.playing + 1) << "nothing happens before the answer";
    // Accepting switches, also from the restart question a pending tutorial asks.
    const std::string yes = c.outcome == Outcome::Skip ? "Skip PopUp Yes" : c.outcome == Outcome::Switch ? "Switch PopUp Yes" : "Restart PopUp Yes";
    ASSERT_TRUE(h.Run("press \"" + yes + "\"\nwait 1 realtime\n"));
    EXPECT_EQ(static_cast<int>(h.game.switcher->CurrentSphereType), c.chosen + 1);
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Last returns an event with an empty name when none of that name was sent.
    EXPECT_EQ(h.Last("sphereRestart").name, "") << "a switch, not a restart";
}

// In the second row, a last assembled type of 1 opens the levels up to index 1, so pressing index
// 2 asks to skip. In the last row the tutorials are pending: pressing index 1 opens the restart
// question, yet its yes must end on SphereType 2. The lambda turns each row's name into the test
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseChoice,
    ::testing::Values(
        ChoiceCase{"SolvedSwitchesAtOnce", 1, true, 0, true, true, 1, Outcome::Switches},
        ChoiceCase{"LockedLevelAsksToSkip", 1, true, 0, true, false, 2, Outcome::Skip},
        ChoiceCase{"FromTheEightColourSphereEveryLevelIsASwitch", 1, true, 2, true, false, 0, Outcome::Switch},
        ChoiceCase{"DuringTheStartAnimationSwitchesAtOnce", 2, true, 0, false, false, 1, Outcome::Switches},
        ChoiceCase{"ARegularGameAsksToSwitch", 2, true, 1, true, false, 0, Outcome::Switch},
        ChoiceCase{"APendingTutorialAsksToRestartAndAcceptingSwitches", 1, false, 0, true, false, 1, Outcome::Restart}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseMenu, TheCurrentLevelIsMarkedAndDisabledAndLockedLevelsAreGreyed) {
    ScopedPreferences prefs;
    GamePrefs::SetLastAssembledType(1);
    content::GameSceneOptions o;
    o.startLevel = LevelType::FourColors;
    GameHarness h(o);
    h.Frames(2);
    PauseController& p = *h.game.pause.pause;
    EXPECT_EQ(p.UnlockedLevel(), 1);
    const engine::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f}, white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 0.5f};
    // Index 1 is both the level being played and the highest open one: its button is disabled, on
    // yellow, with a white sprite. Index 0 is open and plain. Index 2 is locked and grey but still
    // interactable, since pressing it leads to the skip question.
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        EXPECT_EQ(p.LevelButtons[k]->interactable, i != 1) << i;
        EXPECT_EQ(p.LevelButtonBGs[k]->color, i == 1 ? yellow : white) << i;
        EXPECT_EQ(p.LevelButtonSprites[k]->color, i <= 1 ? white : grey) << i;
    }
    // No index is at or below -1, so even the first level's sprite must turn grey.
    p.UpdateButtonSprites(-1);
    for (auto* s : p.LevelButtonSprites) EXPECT_EQ(s->color, grey);
}

TEST(PauseMenu, PausingStopsTimeAndInputAndRestartAsksFirst) {
    ScopedPreferences prefs;
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    content::GameSceneOptions o;
    o.startLevel = LevelType::EightColors;
    GameHarness h(o);
    h.Frames(2);
    ASSERT_TRUE(h.UntilPlayable());
    // Kept across the restart below: the same sphere object is expected to carry on with its clock
    // set back.
    Sphere* s = h.game.switcher->CurrentSphere;
    // Puts the clock above zero, so that the zero expected after the restart shows a real reset.
    h.Seconds(2.0f);
    // A finger on the sphere when the pause comes is dropped.
    h.backend.PointerDown(1, {180, 620});
    h.Frames(3);
    ASSERT_TRUE(h.Run("key Escape\n"));
    EXPECT_TRUE(GateFlags::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(h.game.pause.pause->CameraEffect->enabled()) << "the view is veiled";
    // Read after the pause has begun; the restart event must later report this same value, taken
    // before the clock is cleared.
    const float clock = s->TimeElapsed;
    h.Frames(60);
    EXPECT_EQ(s->TimeElapsed, clock);
    EXPECT_FALSE(s->GroupSelected());
    // Play while not paused does nothing: here it is paused, so first the restart question.
    ASSERT_TRUE(h.Run("press \"Restart Button\"\nwait 0.5 realtime\npress \"Restart PopUp No\"\nwait 0.5 realtime\n"));
    EXPECT_TRUE(GateFlags::Paused);
    EXPECT_EQ(h.Last("sphereRestart").name, "");
    ASSERT_TRUE(h.Run("press \"Restart Button\"\nwait 0.5 realtime\npress \"Restart PopUp Yes\"\nwait 1 realtime\n"));
    EXPECT_FALSE(GateFlags::Paused);
    EXPECT_FALSE(h.game.pause.pause->CameraEffect->enabled());
    EXPECT_EQ(h.Last("sphereRestart").name, "sphereRestart");
    EXPECT_FLOAT_EQ(std::get<float>(h.Last("sphereRestart").params.at("time")), clock);
    EXPECT_TRUE(h.game.animator->Animating()) << "a restarted regular game scrambles anew";
    EXPECT_EQ(s->TimeElapsed, 0.0f);
    // Not paused: Play does nothing.
    h.game.pause.pause->PlayLevel1();
    h.Frames(2);
    EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::EightColors);
    h.game.pause.pause->Play();
    EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::EightColors);
    h.backend.PointerUp(1, {180, 620});
    h.Frames(2);
}

} // namespace

namespace {

TEST(PauseMenu, RestartingAWonLevelWithoutTheStartAnimationGivesThePlayerTheSphereBack) {
    ScopedPreferences prefs;
    content::GameSceneOptions o;
    o.startLevel = LevelType::EightColors;
    // With no scramble there is no start animation whose end could release the sphere, so the
    // restart itself has to clear Animating.
    o.scrambleTurns = 0;
    GameHarness h(o);
    h.Frames(2);
    h.game.switcher->SimulateWin();
    h.Seconds(1.0f);
    Sphere* s = h.game.switcher->CurrentSphere;
    ASSERT_TRUE(s->Animating) << "the win freezes the sphere";
    ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Restart Button\"\nwait 0.5 realtime\n"
                      "press \"Restart PopUp Yes\"\nwait 1 realtime\n"));
    EXPECT_FALSE(s->Animating);
    ASSERT_TRUE(h.Run("drag 180 620 180 900 120\nwait 1 seconds\n"));
    EXPECT_EQ(s->Rotations, 1) << "the restarted sphere turns";
}

} // namespace
