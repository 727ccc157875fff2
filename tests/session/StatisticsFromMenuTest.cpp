// The menu's statistics button opens the screen on a sphere already chosen: the one
// played last, or the first before any play, never an empty screen; the shown sphere's
// button is marked.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"
#include "stats/UIStatitsicsScreen.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

struct LastPlayedCase {
    const char* name;
    std::optional<int> lastSphere;  // stored before the start; none: never played
    int shown;
};

class StatisticsFromMenu : public ::testing::TestWithParam<LastPlayedCase> {
protected:
    ScopedPreferences prefs;
};

TEST_P(StatisticsFromMenu, OpensOnTheLastPlayedSphere) {
    const LastPlayedCase& c = GetParam();
    GamePrefs::SetLastAssembledType(3);
    if (c.lastSphere) GamePrefs::SetLastSphere(*c.lastSphere);
    GameHarness h;
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Menu Statistics Button\"\nwait 1 realtime\n"));
    UIStatitsicsScreen& screen = *h.game.stats.Screen.Screen;
    ASSERT_TRUE(h.game.stats.Screen.Root->activeSelf());
    EXPECT_EQ(screen.CurrentSphere(), c.shown);
    EXPECT_EQ(screen.TitleText->text, Levels::At(c.shown).Title);
    // Only the shown sphere's button is marked, and the mark follows a change of sphere.
    auto marked = [&] {
        std::string which;
        for (int i = 0; i < Levels::Count; ++i)
            if (screen.ChosenMarks[static_cast<size_t>(i)]->activeInHierarchy()) which += std::to_string(i);
        return which;
    };
    EXPECT_EQ(marked(), std::to_string(c.shown));
    const int other = (c.shown + 1) % Levels::Count;
    ASSERT_TRUE(h.Run("press \"Sphere Statistics " + std::to_string(other) + "\"\nwait 1 realtime\n"));
    EXPECT_EQ(marked(), std::to_string(other));
    const auto opened = h.Last("statisticsOpen");
    ASSERT_EQ(opened.name, "statisticsOpen") << "the figures were asked for";
    // Its own back button still closes it.
    ASSERT_TRUE(h.Run("press \"Close Statistics\"\nwait 1 realtime\n"));
    EXPECT_FALSE(h.game.stats.Screen.Root->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, StatisticsFromMenu,
                         ::testing::Values(LastPlayedCase{"NeverPlayed", std::nullopt, 0},
                                           LastPlayedCase{"FourColour", 1, 1},
                                           LastPlayedCase{"EightColour", 2, 2},
                                           LastPlayedCase{"OutOfRange", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
