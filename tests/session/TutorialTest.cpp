// The tutorial component on the real scene: what ends a step and what does not, the delay
// of closing hints on game time, stopping meanwhile, the wrong-move hint, a win during a
// step, and what the sphere reads past the last step.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "content/SphereArrangement.h"
#include "content/TutorialPanels.h"
#include "content/TwoColorTutorial.h"
#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Button.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "tests/support/GameHarness.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using content::SphereMove;

namespace {

// Checks when a tutorial step ends and when it must not, judged by the current step, the sphere's
// counters, the visible hints and the logged events. TutorialGame brings up the two-colour
// tutorial; changes to the arrangement or the step list are made before its start(), which presses
// the start button and waits until the sphere can be played. From there some tests use drags and
// the undo button, while others call CompleteStep, Stop and Play directly to set the exact order
// of calls. No script here turns the camera, so the drags keep fitting the start view.
constexpr const char* RightRingUp = "drag 500 560 500 820 120\nwait 1 seconds\n";
// The path of RightRingUp in reverse, so it turns the same ring the other way.
constexpr const char* RightRingDown = "drag 500 820 500 560 120\nwait 1 seconds\n";
constexpr const char* FrontRingClockwise = "drag 460 450 260 450 120\nwait 1 seconds\n";
// Here y grows upwards, as in RightRingUp, so this moves down on the left side of the front ring,
// which is anticlockwise. The clockwise drag moves left along the lower edge instead.
constexpr const char* FrontRingAnticlockwise = "drag 220 800 220 560 120\nwait 1 seconds\n";

int32_t intParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    // -999 marks a missing parameter and matches no step number a test expects.
    return it == e.params.end() ? -999 : std::get<int32_t>(it->second);
}

int count(const GameHarness& h, const std::string& name) {
    int n = 0;
    for (const auto& e : h.Events()) n += e.name == name;
    return n;
}

bool active(GameHarness& h, const std::string& name) {
    engine::GameObject* o = h.eng->scene().Find(name, true);
    // A misspelt name fails here; otherwise it would pass every check that a hint is hidden.
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
}

float angle(Sphere* s, int id) {
    // The ring is found by its ID, not by its place in the list; -999 means there is no such ring.
    for (const auto& g : s->SegmentGroups)
        if (g->ID == id) return g->Angle();
    return -999.0f;
}

// A fresh install on the two-colour tutorial, `arrangement` (moves from solved) replacing
// the tutorial's own when given.
struct TutorialGame {
    // The order of these members matters. The preferences are scoped before the game is built and
    // released after it is gone, and the last two refer into the game, so they must come after it.
    ScopedPreferences prefs;
    GameHarness h;
    Tutorial& t;
    Sphere* sphere;
    explicit TutorialGame(const std::vector<SphereMove>* arrangement = nullptr)
        : t(*h.game.tutorial2Colors), sphere(h.game.spheres.Sphere2Colors.sphere) {
        h.Frames(2);
        // Set before the start button is pressed and converted at once, so the caller's list need
        // not outlive the constructor.
        if (arrangement) sphere->TutorialState = content::ArrangementJson(LevelType::TwoColors, *arrangement);
    }
    bool start() { return h.Run("press \"Start Button\"\nwait 2 frames\n") && h.UntilPlayable(); }
    // Frames until the current step moves on (false after `frames`).
    bool untilStep(int step, int frames) {
        // The step is tested before each frame, so nothing runs if it is already reached, and the
        // wait ends within one frame of the change. That precision is needed when the elapsed time
        // is measured.
        for (int i = 0; i < frames && t.currentStep != step; ++i) h.Frames(1);
        return t.currentStep == step;
    }
};

struct WrongSenseCase {
    const char* name;
    // Used both as the expected step and as the number of completion events: steps count from 0,
    // so at step 1 exactly one has been completed.
    int step;
    const char* reach;      // the guided turns before it
    const char* wrongTurn;  // a drag that turns the step's ring the other way
    int ring;
};

class WrongSense : public ::testing::TestWithParam<WrongSenseCase> {};

TEST_P(WrongSense, ATurnTheOtherWayNeverCompletesTheStep) {
    const WrongSenseCase& c = GetParam();
    TutorialGame g;
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.h.Run(c.reach));
    ASSERT_EQ(g.t.currentStep, c.step);
    const float before = angle(g.sphere, c.ring);
    const int moves = g.sphere->Rotations;
    // Dragged twice, so that a wrong turn kept from the first drag would add to the second. The
    // wait lets the ring come to rest before its angle is compared exactly.
    ASSERT_TRUE(g.h.Run(std::string(c.wrongTurn) + c.wrongTurn + "wait 2 seconds\n"));
    EXPECT_EQ(g.t.currentStep, c.step);
    EXPECT_EQ(angle(g.sphere, c.ring), before) << "the ring snaps back to where the step began";
    EXPECT_EQ(g.sphere->Rotations, moves);
    EXPECT_EQ(count(g.h, "tutorialStepCompleted"), c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, WrongSense,
                         ::testing::Values(WrongSenseCase{"PositiveStepTurnedDown", 0, "", RightRingDown, 0},
                                           WrongSenseCase{"NegativeStepTurnedAnticlockwise", 1, RightRingUp,
                                                          FrontRingAnticlockwise, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialStepEnd, ClosingHintsDelayTheNextStepByTheirLengthOfGameTimeAndAPauseHoldsIt) {
    TutorialGame g;
    ASSERT_TRUE(g.start());
    // The times below rest on this value: 0.3 s must fall inside the closing, with 0.2 s left when
    // the pause begins.
    ASSERT_EQ(content::TutorialPanelValues::TextCloseSeconds, 0.5f);
    const float t0 = engine::Time::time();
    g.t.CompleteStep();
    EXPECT_FALSE(active(g.h, "Tutorial2 Step1 Arrow")) << "a plain hint goes at once";
    EXPECT_TRUE(active(g.h, "Tutorial2 Step1 Text")) << "the plate plays its closing";
    g.h.Seconds(0.3f);
    EXPECT_EQ(g.t.currentStep, 0);
    // Half a minute in the pause menu: no game time passes.
    ASSERT_TRUE(g.h.Run("press \"Pause Button\"\nwait 30 realtime\n"));
    EXPECT_TRUE(GateFlags::Paused);
    EXPECT_EQ(g.t.currentStep, 0);
    ASSERT_TRUE(g.h.Run("press \"Resume Button\"\n"));
    // The limit of 180 frames is about three seconds, far more than the 0.2 s left, so a closing
    // that never resumed fails here instead of hanging.
    ASSERT_TRUE(g.untilStep(1, 180));
    EXPECT_FALSE(GateFlags::Paused);
    // Only game time counts, so the 30 seconds of pause must not appear in the difference. The
    // tolerance is one and a half frames at 60 per second.
    EXPECT_NEAR(engine::Time::time() - t0, 0.5f, 1.5f / 60.0f);
    EXPECT_FALSE(active(g.h, "Tutorial2 Step1 Text"));
    EXPECT_TRUE(active(g.h, "Tutorial2 Step2 Text"));
    EXPECT_EQ(intParam(g.h.Last("tutorialStepCompleted"), "step"), 0);
}

TEST(TutorialStepEnd, StoppingWhileHintsCloseLeavesTheLaterEndOfTheAnimationsNothingToDo) {
    TutorialGame g;
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.h.Run(RightRingUp + std::string(FrontRingClockwise) + "wait 1 seconds\n"));
    ASSERT_EQ(g.t.currentStep, 2);
    g.t.CompleteStep();  // the camera step, as a camera drag ends it
    g.t.Stop(false);
    EXPECT_EQ(g.t.currentStep, 5) << "past the last step";
    // Called by hand as the late end of the closing hints. The count stays at the two guided
    // turns, because the stopped camera step must not be reported as completed.
    g.t.EndAnimations();
    g.h.Seconds(1.0f);
    EXPECT_EQ(count(g.h, "tutorialStepCompleted"), 2);
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), nullptr);
    EXPECT_FALSE(GateFlags::TutorialPlaying);
    EXPECT_TRUE(g.h.game.hud.undoButton->interactable) << "a locked button is given back";

    // Played again at once (a restart): the old closing does not end the new first step.
    g.t.Play();
    // No frame runs between these calls, so the closing begun here is still pending when the
    // tutorial plays again. The second that follows is twice the 0.5 s closing time, long enough
    // for a leftover end to move the step on.
    g.t.CompleteStep();
    g.t.Stop(false);
    g.t.Play();
    g.h.Seconds(1.0f);
    EXPECT_EQ(g.t.currentStep, 0);
    EXPECT_TRUE(active(g.h, "Tutorial2 Step1 Text"));
}

TEST(WrongMoves, ThreeNetMovesShowTheHintOneUndoTakesItBackThreeAgainShowIt) {
    TutorialGame g;
    // Only the free last step, so the rings turn freely and every move counts.
    TutorialStep finish = g.t.steps.back();
    // The last step was copied out first because this assignment replaces the list that held it.
    g.t.steps = {finish};
    // The hint depends on turns minus undos reaching this number: 3 - 0 shows it, an undo gives 3
    // - 1 = 2 and hides it, and one more turn gives 4 - 1 = 3 and shows it again.
    g.t.wrongSwipes = 3;
    ASSERT_TRUE(g.start());
    ASSERT_FALSE(GateFlags::TutorialPlaying);
    EXPECT_TRUE(active(g.h, "Tutorial2 Step5 Text"));
    ASSERT_TRUE(g.h.Run(std::string(RightRingUp) + RightRingUp));
    EXPECT_FALSE(active(g.h, "Tutorial2 Wrong Moves"));
    ASSERT_TRUE(g.h.Run(RightRingUp));
    ASSERT_EQ(g.sphere->Rotations - g.sphere->Cancels, 3);
    // A solved sphere would end the tutorial, and the hint checks would then be about something
    // else.
    ASSERT_FALSE(g.sphere->SphereGotAssembled());
    EXPECT_TRUE(active(g.h, "Tutorial2 Wrong Moves"));
    EXPECT_TRUE(active(g.h, "Tutorial2 Wrong Moves Arrow"));
    EXPECT_FALSE(active(g.h, "Tutorial2 Step5 Text"));
    EXPECT_EQ(count(g.h, "tutorialWrongMoves"), 1);
    g.h.Seconds(1.0f);
    EXPECT_EQ(count(g.h, "tutorialWrongMoves"), 1) << "once while it shows";

    ASSERT_TRUE(g.h.Run("press \"Undo Button\"\nwait 1 seconds\n"));
    EXPECT_EQ(count(g.h, "tutorialRevert"), 1) << "an undo between guided steps";
    EXPECT_FALSE(active(g.h, "Tutorial2 Wrong Moves"));
    EXPECT_TRUE(active(g.h, "Tutorial2 Step5 Text"));

    ASSERT_TRUE(g.h.Run(RightRingUp));
    ASSERT_EQ(g.sphere->Rotations - g.sphere->Cancels, 3);
    ASSERT_FALSE(g.sphere->SphereGotAssembled());
    EXPECT_TRUE(active(g.h, "Tutorial2 Wrong Moves"));
    EXPECT_EQ(count(g.h, "tutorialWrongMoves"), 2);
}

struct WinCase {
    const char* name;
    // Moves made from the solved sphere, as ring and direction. The turns undo them last move
    // first: {1, 1}, {0, -1} is solved by the right ring up and then the front ring clockwise.
    std::vector<SphereMove> arrangement;
    const char* turns;
    int step;
};

class WinDuringAStep : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinDuringAStep, ReportsTheStepCurrentAtTheWin) {
    const WinCase& c = GetParam();
    TutorialGame g(&c.arrangement);
    ASSERT_TRUE(g.start());
    ASSERT_FALSE(g.sphere->SphereAssembled());
    ASSERT_TRUE(g.h.Run(c.turns));
    ASSERT_TRUE(g.sphere->SphereGotAssembled());
    g.h.Seconds(0.5f);
    std::vector<int> steps;
    for (const auto& e : g.h.Events())
        if (e.name == "tutorialStepCompleted") steps.push_back(intParam(e, "step"));
    std::vector<int> expected;
    // Every step up to the one current at the win is expected once, so a win in step 1 gives 0 and
    // 1, and the later steps that were skipped are not reported.
    for (int i = 0; i <= c.step; ++i) expected.push_back(i);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), nullptr);
    EXPECT_EQ(g.t.currentStep, static_cast<int>(g.t.steps.size()));
    // Past the last step the sphere is guided by nothing.
    EXPECT_EQ(g.t.StepGroupID(), -1);
    EXPECT_EQ(g.t.StepTargetAngle(), 0.0f);
    EXPECT_TRUE(g.t.StepPositiveRotation());
    EXPECT_TRUE(g.t.StepUnlockedSegments().empty());
    // The win has cleared the current tutorial, so it is set by hand to send the static getters to
    // a tutorial that is past its last step.
    Tutorial::CurrentTutorial = &g.t;
    EXPECT_EQ(Tutorial::GroupID(), -1);
    EXPECT_EQ(Tutorial::TargetAngle(), 0.0f);
    EXPECT_TRUE(Tutorial::PositiveRotation());
    EXPECT_TRUE(Tutorial::UnlockedSegments().empty());
    // Cleared again because the tutorial belongs to this test's game, and the static pointer would
    // outlive it.
    Tutorial::CurrentTutorial = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WinDuringAStep,
    ::testing::Values(WinCase{"TheFirstTurnSolves", {{0, -1}}, RightRingUp, 0},
                      WinCase{"TheSecondTurnSolves", {{1, 1}, {0, -1}}, "drag 500 560 500 820 120\nwait 1 seconds\n"
                                                                        "drag 460 450 260 450 120\nwait 1 seconds\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
