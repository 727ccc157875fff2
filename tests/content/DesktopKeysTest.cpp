// The desk's keys on the real game: F12 wins a level at once and sends its time to the
// leaderboard, so only a developer's run (or a script) has it.
#include <gtest/gtest.h>

#include "core/Sphere.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

TEST(DesktopKeys, F12WinsTheLevelOnlyWithTheDeveloperSwitch) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "a developer's run" : "a player's run");
        ScopedPreferences prefs;
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        content::GameSceneOptions o;
        o.startLevel = LevelType::EightColors;
        o.developerKeys = developer;
        GameHarness h(o);
        h.Frames(2);
        ASSERT_TRUE(h.UntilPlayable());
        ASSERT_TRUE(h.Run("key F12\nwait 2 seconds\n"));
        EXPECT_EQ(h.game.switcher->CurrentSphere->SphereGotAssembled(), developer);
        EXPECT_EQ(h.Last("sphereSolved").name.empty(), !developer);
    }
}
