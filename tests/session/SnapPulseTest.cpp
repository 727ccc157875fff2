// A landed snap buzzes the device once, briefly; the scramble and undo do not, and a game
// with its sound effects off does not buzz at all.
#include <gtest/gtest.h>

#include <vector>

#include "core/Sphere.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using testing_support::TwoColorTurnDrag;

namespace {

struct PulseCase {
    const char* name;
    bool soundOn;
    std::vector<int> pulses;  // after the scramble and two snaps
};

class SnapPulse : public ::testing::TestWithParam<PulseCase> {};

} // namespace

TEST_P(SnapPulse, OnlyTheSnapsOfTheSpherePlayedBuzzAndOnlyWithSoundOn) {
    const PulseCase& c = GetParam();
    ScopedPreferences prefs;
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetSoundOn(c.soundOn);
    content::GameSceneOptions o;
    o.startLevel = LevelType::TwoColors;
    {
        o.scrambleTurns = 4;
        GameHarness h(o);
        ASSERT_TRUE(h.UntilPlayable());
        EXPECT_TRUE(h.backend.vibrator().Pulses().empty()) << "the scramble's turns are not the player's";
    }
    GamePrefs::SetSavedSphere(1, "");
    o.scrambleTurns = 0;
    GameHarness h(o);
    ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag + TwoColorTurnDrag));
    ASSERT_EQ(h.game.switcher->CurrentSphere->Rotations, 2);
    EXPECT_EQ(h.backend.vibrator().Pulses(), c.pulses);
    ASSERT_TRUE(h.Run("key U\nwait 2 seconds\n"));
    EXPECT_EQ(h.game.switcher->CurrentSphere->Cancels, 1) << "the undo ran";
    EXPECT_EQ(h.backend.vibrator().Pulses(), c.pulses) << "an undo does not buzz";
}

INSTANTIATE_TEST_SUITE_P(Sound, SnapPulse,
                         ::testing::Values(PulseCase{"On", true, {12, 12}}, PulseCase{"Off", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });
