// A first-time player led through the two-colour tutorial by its hints, through real
// touches on the headless game, on to the four-colour sphere and through its tutorial.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "platform/engine/widgets/RectTransform.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIMainMenu.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// Plays both tutorials in one sitting with scripted drags and button presses, checking along the
// way the tutorial's current step, the sphere's turn counters and which hint objects are active. A
// single game runs through the whole test, so each block starts from the state the earlier ones
// left and the order cannot be changed. The drags are fixed screen positions that fit the start
// view, so the view has to be turned back before a ring is dragged again. The logged events give a
// second record of the steps, compared at the end of each tutorial.
int32_t intParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    // A missing parameter gives -999, which no check here expects, so the comparison fails and
    // shows it. A parameter of another type makes std::get throw.
    return it == e.params.end() ? -999 : std::get<int32_t>(it->second);
}

bool active(GameHarness& h, const std::string& name) {
    // The search includes inactive objects, so a hidden hint is found and gives false, while a
    // name that does not exist is reported as a failure instead of passing as hidden.
    engine::GameObject* o = h.eng->scene().Find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
}

// (tutorial, step) of every "tutorialStepCompleted" so far.
std::vector<std::pair<int, int>> completedSteps(const GameHarness& h) {
    // Kept in logged order with repeats, so a step reported twice or out of turn fails the
    // comparison.
    std::vector<std::pair<int, int>> out;
    for (const auto& e : h.Events())
        if (e.name == "tutorialStepCompleted") out.emplace_back(intParam(e, "tutorial"), intParam(e, "step"));
    return out;
}

// The drags the hints show, at 720 x 1280 from the start view.
constexpr const char* RightRingUp = "drag 500 560 500 820 120\nwait 1 seconds\n";
// Moving left below the middle of the screen carries the front ring's lower edge to the left,
// which is clockwise as seen by the player.
constexpr const char* FrontRingClockwise = "drag 460 450 260 450 120\nwait 1 seconds\n";
constexpr const char* LookAround = "drag 560 300 160 300 60\nwait 1 seconds\n";
// The path of LookAround in reverse, which returns the view to the one the ring drags are written
// for.
constexpr const char* LookBack = "drag 160 300 560 300 60\nwait 1 seconds\n";
constexpr const char* TopHalfLeft = "drag 460 800 260 800 120\nwait 1 seconds\n";

TEST(TutorialRun, AFirstTimePlayerFollowsTheHintsThroughBothTutorials) {
    ScopedPreferences prefs;
    GameHarness h;
    h.Frames(2);
    const float begin = engine::Time::time();
    ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
    ASSERT_EQ(h.game.switcher->CurrentSphereType, Type::TwoColors);
    EXPECT_EQ(h.EventNames(), (std::vector<std::string>{"firstTutorialLaunch", "continuedSphere"}));
    ASSERT_TRUE(h.UntilPlayable());
    Sphere* two = h.game.switcher->CurrentSphere;
    Tutorial& t2 = *h.game.tutorial2Colors;
    EXPECT_FALSE(h.game.animator->Animating()) << "the tutorial starts from its arrangement, not a scramble";
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), &t2);
    // The arrangement must start unsolved, or the win checked later would say nothing about the
    // turns.
    EXPECT_FALSE(two->SphereAssembled());

    // 1: the right half, up, as the arrow shows; the front ring cannot be turned meanwhile.
    EXPECT_TRUE(active(h, "Tutorial2 Step1 Text"));
    EXPECT_TRUE(active(h, "Tutorial2 Step1 Arrow"));
    EXPECT_FALSE(h.game.hud.undoButton->interactable) << "undo waits for its own step";
    ASSERT_TRUE(h.Run(FrontRingClockwise));
    EXPECT_EQ(two->Rotations, 0);
    EXPECT_EQ(t2.currentStep, 0);
    ASSERT_TRUE(h.Run(RightRingUp));
    EXPECT_EQ(two->Rotations, 1);
    EXPECT_EQ(t2.currentStep, 1);
    EXPECT_FALSE(active(h, "Tutorial2 Step1 Arrow"));

    // 2: the front half the other way, clockwise.
    EXPECT_TRUE(active(h, "Tutorial2 Step2 Text"));
    EXPECT_TRUE(active(h, "Tutorial2 Step2 Turn"));
    ASSERT_TRUE(h.Run(FrontRingClockwise));
    EXPECT_EQ(two->Rotations, 2);
    EXPECT_EQ(t2.currentStep, 2);

    // 3: look around; the sphere is locked meanwhile.
    EXPECT_TRUE(active(h, "Tutorial2 Step3 Text"));
    // This drag turned the ring in step 1, so an unchanged count of 2 comes from the lock and not
    // from a drag that missed.
    ASSERT_TRUE(h.Run(RightRingUp));
    EXPECT_EQ(two->Rotations, 2);
    ASSERT_TRUE(h.Run(LookAround));
    EXPECT_EQ(t2.currentStep, 3);

    // 4: undo the last turn with the button the arrow points at.
    EXPECT_TRUE(active(h, "Tutorial2 Step4 Arrow"));
    EXPECT_TRUE(h.game.hud.undoButton->interactable);
    ASSERT_TRUE(h.Run("press \"Undo Button\"\nwait 1 seconds\n"));
    EXPECT_EQ(two->Cancels, 1);
    EXPECT_EQ(t2.currentStep, 4);

    // 5: alone, with everything free: look back, then the two turns that are left.
    EXPECT_TRUE(active(h, "Tutorial2 Step5 Text"));
    EXPECT_FALSE(GateFlags::TutorialPlaying);
    EXPECT_TRUE(h.game.hud.undoButton->interactable);
    // Step 3 left the view turned, and the two drags after this one would not meet their rings
    // without turning it back.
    ASSERT_TRUE(h.Run(LookBack));
    EXPECT_EQ(h.Last("tutorialCameraMove").name, "tutorialCameraMove") << "a look around between guided steps";
    // The undo took the front turn back, so only the first right turn still counts. One front and
    // one right turn remain, and the front one alone must not solve the sphere.
    ASSERT_TRUE(h.Run(FrontRingClockwise));
    EXPECT_FALSE(two->SphereGotAssembled());
    ASSERT_TRUE(h.Run(RightRingUp));
    EXPECT_TRUE(two->SphereGotAssembled());
    EXPECT_EQ(completedSteps(h), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), nullptr);
    // Last gives an event with an empty name when none of that name was logged.
    EXPECT_EQ(h.Last("tutorialWrongMoves").name, "") << "the hints were followed";

    // A tutorial win: level 2 open, its label.
    ASSERT_TRUE(h.Run("wait 4 seconds\n"));
    EXPECT_EQ(GamePrefs::Tutorial(0), 1);
    // Winning the first tutorial marks only that tutorial as done: the second tutorial and the
    // regular game of the same sphere stay at 0. Levels count from 0, so an unlocked level of 1 is
    // the second sphere.
    EXPECT_EQ(GamePrefs::Tutorial(1), 0);
    EXPECT_EQ(GamePrefs::Regular(0), 0);
    EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 1);
    EXPECT_TRUE(active(h, "UnlockLabel"));
    EXPECT_EQ(h.game.win.unlockLabel->text, content::WinHudTexts::TwoColorSphereUnlockText);
    const float twoColourSeconds = engine::Time::time() - begin;

    // On to the four-colour sphere and its own tutorial.
    ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 2 frames\n"));
    ASSERT_EQ(h.game.switcher->CurrentSphereType, Type::FourColors);
    EXPECT_EQ(intParam(h.Last("secondTutorialLaunch"), "firstTutorialCompleted"), 1);
    ASSERT_TRUE(h.UntilPlayable());
    Sphere* four = h.game.switcher->CurrentSphere;
    Tutorial& t4 = *h.game.tutorial4Colors;
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), &t4);
    // The fixed corner's ring stays on the corner through every step that speaks of it.
    EXPECT_TRUE(active(h, "Tutorial4 Fixed Corner"));
    const auto* corner = h.eng->scene().Find("Tutorial4 Fixed Corner", true)->GetComponent<engine::RectTransform>();
    // Taken before any drag, as the reference for how far the ring has moved once the view turns.
    const engine::Vector2 cornerAtStart = corner->anchoredPosition();
    ASSERT_TRUE(h.Run(TopHalfLeft));
    EXPECT_EQ(t4.currentStep, 1);
    EXPECT_TRUE(active(h, "Tutorial4 Step2 Text"));
    EXPECT_TRUE(active(h, "Tutorial4 Fixed Corner"));
    ASSERT_TRUE(h.Run(LookAround));
    EXPECT_EQ(t4.currentStep, 2);
    EXPECT_TRUE(active(h, "Tutorial4 Step3 Text"));
    EXPECT_TRUE(active(h, "Tutorial4 Fixed Corner")) << "step 3 asks to solve around the fixed corner";
    EXPECT_GT((corner->anchoredPosition() - cornerAtStart).magnitude(), 20.0f) << "the ring went round with the view";
    // The view goes back first, so that the right ring lies under the next drag again.
    ASSERT_TRUE(h.Run(LookBack));
    ASSERT_TRUE(h.Run(RightRingUp));
    EXPECT_TRUE(four->SphereGotAssembled());
    ASSERT_TRUE(h.Run("wait 4 seconds\n"));
    EXPECT_EQ(GamePrefs::Tutorial(1), 1);
    EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 2) << "the eight-colour sphere is open";
    const auto steps = completedSteps(h);
    using Steps = std::vector<std::pair<int, int>>;
    // The first five entries belong to the two-colour tutorial and were compared above; the rest
    // must be the three steps of tutorial 1.
    EXPECT_EQ(Steps(steps.begin() + 5, steps.end()), (Steps{{1, 0}, {1, 1}, {1, 2}}));
    // The durations are only recorded, not checked. They are game time counted from just before
    // the start button, so they depend on the scripted waits and not on the speed of the machine.
    RecordProperty("twoColourTutorialSeconds", std::to_string(twoColourSeconds));
    RecordProperty("bothTutorialsSeconds", std::to_string(engine::Time::time() - begin));
    std::printf("game time: two-colour tutorial %.1f s, both %.1f s\n", twoColourSeconds, engine::Time::time() - begin);
}

} // namespace
