// A level is a row of the level table and a sphere design. The ZS_FOURTH_LEVEL build adds
// a trial fourth row (one ring, no tutorial) and nothing else; here it is played as a
// player would: chosen in the menu, turned away from solved and back, and won. Without
// that build there is no fourth level and the test says so.
#include <gtest/gtest.h>

#include "core/Levels.h"
#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/services/PlayerPrefs.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIMainMenu.h"
#include "ui/UIProModeToggle.h"

using engine::PlayerPrefs;
using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

bool active(GameHarness& h, const char* name) {
    engine::GameObject* o = h.eng->scene().Find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
}

int32_t intParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    return it == e.params.end() ? -999 : std::get<int32_t>(it->second);
}

} // namespace

TEST(FourthLevel, IsChosenInTheMenuPlayedAndWonLikeAnyOther) {
    if (Levels::Count < 4) GTEST_SKIP() << "only the ZS_FOURTH_LEVEL build has a fourth level";
    constexpr int fourth = 3;
    const LevelType type = Levels::TypeAt(fourth);
    ScopedPreferences prefs;
    // Everything before it solved: the fourth level is open.
    PlayerPrefs::SetInt("LastAssembledType", 3);
    for (const char* key : {"Tutorial0", "Tutorial1", "Regular0", "Regular1", "Regular2"}) PlayerPrefs::SetInt(key, 1);

    content::GameSceneOptions options;
    options.scrambleTurns = 0;  // starts solved: the player turns it away and back
    GameHarness h(options);
    h.Frames(2);
    EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), fourth);
    EXPECT_TRUE(active(h, "Level 4 Unlocked"));
    EXPECT_TRUE(active(h, "Level 4 Selected")) << "the level after the last one solved is proposed";
    EXPECT_TRUE(h.game.settings.proMode->Locked()) << "pro mode waits for the hardest level";

    ASSERT_TRUE(h.Run("press \"Level 4 Button\"\npress \"Play Button\"\nwait 2 frames\n"));
    EXPECT_EQ(h.game.switcher->CurrentSphereType, type);
    Sphere* sphere = h.game.switcher->CurrentSphere;
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->name(), "SphereTrial");
    EXPECT_EQ(intParam(h.Last("sphereLaunch"), "sphere"), fourth);
    EXPECT_EQ(intParam(h.Last("tutorialSkipped"), "skipped"), 2);
    ASSERT_TRUE(h.UntilPlayable());

    ASSERT_TRUE(h.Run("drag 500 560 500 820 120\nwait 1 seconds\n"));
    EXPECT_EQ(sphere->Rotations, 1);
    EXPECT_FALSE(sphere->SphereAssembled());
    ASSERT_TRUE(h.Run("drag 500 820 500 560 120\nwait 1 seconds\n"));
    EXPECT_EQ(sphere->Rotations, 2);
    EXPECT_TRUE(sphere->SphereGotAssembled());
    ASSERT_TRUE(h.Run("wait 4 seconds\n"));

    // The win, kept under the fourth level's own keys.
    EXPECT_EQ(GamePrefs::LastAssembledType(), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Regular3", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RegularSolves3", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Glow3", 0), 1);
    EXPECT_EQ(intParam(h.Last("sphereSolved"), "sphere"), fourth);
    EXPECT_EQ(intParam(h.Last("allSpheresSolved"), "sphere"), fourth);
    EXPECT_EQ(GamePrefs::Gamemaster(), 1);
    EXPECT_FALSE(h.game.settings.proMode->Locked()) << "the hardest level is won";
    EXPECT_TRUE(active(h, "Congratulations"));
    EXPECT_TRUE(active(h, "Retry Button")) << "after the last level only a retry in pro mode is left";
    EXPECT_FALSE(active(h, "UnlockLabel"));
    EXPECT_TRUE(h.game.animator->StatisticsShown());

    ASSERT_TRUE(h.Run("press \"Share Button\"\nwait 2 frames\n"));
}
