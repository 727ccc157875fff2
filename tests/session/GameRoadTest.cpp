// The whole road of a new player on the real scene, headless: the menu with only the first
// level open, the first level's tutorial and its solve and the win records,
// continue, the second level unlocked, leaving through the pause menu, a regular game that
// is quit and found again as it was.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <variant>

#include "core/Sphere.h"
#include "content/SphereArrangement.h"
#include "core/SphereState.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Text.h"
#include "session/GameAnimator.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIMainMenu.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// The same pieces in the same places and rings: a reloaded rotation may differ from the
// saved one in its last bits once the engine has set it on the piece.
::testing::AssertionResult sameArrangement(const SphereState& a, const SphereState& b) {
    if (a.Rotations != b.Rotations) return ::testing::AssertionFailure() << "moves " << a.Rotations << " vs " << b.Rotations;
    if (a.GroupStates.size() != b.GroupStates.size() || a.SegmentStates.size() != b.SegmentStates.size())
        return ::testing::AssertionFailure() << "different sizes";
    for (size_t i = 0; i < a.GroupStates.size(); ++i)
        if (a.GroupStates[i].ID != b.GroupStates[i].ID || a.GroupStates[i].Angle != b.GroupStates[i].Angle)
            return ::testing::AssertionFailure() << "group " << a.GroupStates[i].ID << " differs";
    for (size_t i = 0; i < a.SegmentStates.size(); ++i) {
        const auto &x = a.SegmentStates[i], &y = b.SegmentStates[i];
        const engine::Quaternion &p = x.LocalRotation, &q = y.LocalRotation;
        const float d = std::fabs(p.x - q.x) + std::fabs(p.y - q.y) + std::fabs(p.z - q.z) + std::fabs(p.w - q.w);
        if (x.SegmentName != y.SegmentName || x.IDs != y.IDs || x.GroupIDs != y.GroupIDs || d > 1e-5f)
            return ::testing::AssertionFailure() << x.SegmentName << " differs";
    }
    return ::testing::AssertionSuccess();
}

int32_t intParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    return it == e.params.end() ? -999 : std::get<int32_t>(it->second);
}
float floatParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    return it == e.params.end() ? -999.0f : std::get<float>(it->second);
}
bool active(GameHarness& h, const std::string& name) {
    engine::GameObject* o = h.eng->scene().Find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
}

TEST(GameRoad, FromAFreshInstallThroughTheFirstWinToAGameThatSurvivesQuitting) {
    const std::string nearSolved = testing_support::NearSolvedTwoColorGame();
    ScopedPreferences prefs;

    std::string savedState;
    int32_t savedMoves = 0;
    float savedTime = 0.0f;
    {
        GameHarness h;
        h.Frames(2);
        // The menu: only level 1 open and selected, the welcome instead of play, no sphere.
        EXPECT_TRUE(GateFlags::InMenu);
        EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 0);
        EXPECT_TRUE(active(h, "Level 1 Unlocked"));
        EXPECT_FALSE(active(h, "Level 2 Unlocked"));
        EXPECT_FALSE(active(h, "Level 3 Unlocked"));
        EXPECT_TRUE(active(h, "Level 1 Selected"));
        EXPECT_TRUE(active(h, "Welcome"));
        EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::None);
        for (auto* s : {h.game.spheres.Sphere2Colors.object, h.game.spheres.Sphere4Colors.object,
                        h.game.spheres.Sphere8Colors.object})
            EXPECT_FALSE(s->activeSelf());
        // A locked entry cannot be chosen.
        ASSERT_TRUE(h.Run("press \"Level 2 Button\"\n"));
        EXPECT_EQ(h.game.menu.menu->SelectedLevel(), 0);

        // Play: the two-colour sphere and its tutorial, from the tutorial's arrangement.
        ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
        EXPECT_FALSE(GateFlags::InMenu);
        EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::TwoColors);
        EXPECT_FALSE(h.game.animator->Animating()) << "a tutorial has its own arrangement: no scramble";
        EXPECT_FALSE(active(h, "TimeText")) << "no timer in a tutorial";
        EXPECT_EQ(h.EventNames(), (std::vector<std::string>{"firstTutorialLaunch", "continuedSphere"}));
        EXPECT_EQ(intParam(h.Last("continuedSphere"), "sphere"), 0);
        EXPECT_EQ(floatParam(h.Last("continuedSphere"), "playSessionTime"), 0.0f);
        ASSERT_TRUE(h.UntilPlayable());
        Sphere* two = h.game.switcher->CurrentSphere;
        EXPECT_FALSE(two->SphereAssembled()) << "the tutorial starts a few turns from solved";
        EXPECT_EQ(two->Rotations, 0);
        EXPECT_FALSE(h.game.animator->StatisticsShown());

        // The tutorial restarts from its arrangement (here one turn of its first step from
        // solved); that step's turn wins.
        two->TutorialState = content::ArrangementJson(LevelType::TwoColors, {{0, -1}});
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 30 frames\npress \"Restart Button\"\nwait 30 frames\n"
                          "press \"Restart PopUp Yes\"\nwait 1 seconds\n"));
        EXPECT_FALSE(GateFlags::Paused);
        EXPECT_EQ(two->Rotations, 0);
        EXPECT_FALSE(two->SphereAssembled());
        EXPECT_EQ(h.Last("sphereRestart").name, "sphereRestart");
        EXPECT_EQ(intParam(h.Last("sphereRestart"), "tutorial"), 1);
        ASSERT_TRUE(h.Run("drag 500 560 500 820 120\nwait 1 seconds\n"));
        EXPECT_TRUE(two->SphereGotAssembled());
        ASSERT_TRUE(h.Run("wait 4 seconds\n"));

        // A tutorial win: level 2 opens, the tutorial is done, nothing counts as a regular solve.
        EXPECT_EQ(GamePrefs::Tutorial(0), 1);
        EXPECT_EQ(GamePrefs::Tutorial(1), 0);
        EXPECT_EQ(GamePrefs::LastAssembledType(), 1);
        EXPECT_EQ(GamePrefs::BeatPreviousSphere(), 1);
        EXPECT_EQ(GamePrefs::Regular(0), 0);
        EXPECT_EQ(GamePrefs::Glow(0), 0);
        EXPECT_EQ(h.Last("sphereSolved").name, "");
        EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 1);
        EXPECT_TRUE(active(h, "Congratulations"));
        EXPECT_TRUE(active(h, "Continue Button"));
        EXPECT_FALSE(active(h, "Retry Button"));
        EXPECT_FALSE(active(h, "Share Button")) << "a tutorial leaves no best to share";
        EXPECT_TRUE(active(h, "UnlockLabel"));
        EXPECT_EQ(h.game.win.unlockLabel->text, content::WinHudTexts::TwoColorSphereUnlockText);
        EXPECT_TRUE(h.game.animator->StatisticsShown());

        // Continue after the first tutorial goes straight on to the four-colour sphere.
        ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 2 frames\n"));
        EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::FourColors);
        EXPECT_FALSE(GateFlags::InMenu);
        EXPECT_EQ(h.Last("secondTutorialLaunch").name, "secondTutorialLaunch");
        EXPECT_EQ(intParam(h.Last("secondTutorialLaunch"), "firstTutorialCompleted"), 1);
        EXPECT_EQ(intParam(h.Last("launchedAnotherSphere"), "solvedLastSphere"), 1);
        ASSERT_TRUE(h.UntilPlayable());

        // Leaving through the pause menu: the menu shows level 2 open and proposed.
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 30 frames\npress \"Menu Button\"\nwait 1 seconds\n"));
        EXPECT_TRUE(GateFlags::InMenu);
        EXPECT_FALSE(GateFlags::Paused);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::None);
        EXPECT_TRUE(active(h, "Main Menu"));
        EXPECT_FALSE(active(h, "HUD"));
        EXPECT_TRUE(active(h, "Level 2 Unlocked"));
        EXPECT_FALSE(active(h, "Level 3 Unlocked"));
        EXPECT_EQ(h.game.menu.menu->SelectedLevel(), 1);
        const auto exit = h.Last("exitToMenu");
        EXPECT_EQ(intParam(exit, "sphere"), 1);
        EXPECT_EQ(GamePrefs::BeatPreviousSphere(), 0);
        EXPECT_EQ(GamePrefs::SavedSphere(2), "") << "a tutorial game is not saved";

        // A regular game of level 1, two turns in, then the app quits.
        ASSERT_TRUE(h.Run("press \"Level 1 Button\"\nwait 2 frames\n"));
        EXPECT_EQ(h.game.menu.menu->SelectedLevel(), 0);
        // The first run keeps its welcome (and its start) until the game starts again.
        ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
        EXPECT_EQ(h.Last("sphereLaunch").name, "sphereLaunch");
        EXPECT_EQ(intParam(h.Last("sphereLaunch"), "sphere"), 0);
        ASSERT_TRUE(h.UntilPlayable());
        ASSERT_TRUE(h.Run(std::string(testing_support::TwoColorTurnDrag) + "wait 2 seconds\n" +
                          testing_support::TwoColorTurnDrag));
        Sphere* s = h.game.switcher->CurrentSphere;
        savedMoves = s->Rotations;
        savedTime = s->TimeElapsed;
        savedState = s->Save().ToJson();
        EXPECT_GE(savedMoves, 1);
        EXPECT_GT(savedTime, 2.0f);
        h.Quit();
        EXPECT_EQ(h.Last("exitFromGame").name, "exitFromGame");
        EXPECT_EQ(intParam(h.Last("exitFromGame"), "moves"), savedMoves);
        EXPECT_EQ(GamePrefs::SavedSphere(1), savedState);
    }

    // Starting again: the menu remembers level 2, and level 1 goes on as it was left.
    GameHarness again;
    again.Frames(2);
    EXPECT_EQ(again.game.menu.menu->UnlockedLevel(), 1);
    EXPECT_TRUE(active(again, "Level 2 Unlocked"));
    EXPECT_FALSE(active(again, "Welcome"));
    EXPECT_TRUE(again.game.menu.menu->PlayTween->isOpen());
    ASSERT_TRUE(again.Run("press \"Level 1 Button\"\npress \"Play Button\"\nwait 2 frames\n"));
    Sphere* s = again.game.switcher->CurrentSphere;
    EXPECT_FALSE(again.game.animator->Animating()) << "a saved game starts without the start animation";
    // The same arrangement and moves; the clock has gone on for the frames since the load.
    SphereState now = s->Save(), before;
    ASSERT_TRUE(SphereState::FromJson(savedState, before));
    EXPECT_TRUE(sameArrangement(now, before));
    EXPECT_EQ(s->Rotations, savedMoves);
    EXPECT_NEAR(s->TimeElapsed, savedTime, 3.0f / 60.0f);
    EXPECT_TRUE(active(again, "TimeText"));
    const auto cont = again.Last("continuedSphere");
    EXPECT_EQ(cont.name, "continuedSphere");
    EXPECT_EQ(intParam(cont, "moves"), savedMoves);
    EXPECT_FLOAT_EQ(floatParam(cont, "time"), savedTime);
}

} // namespace
