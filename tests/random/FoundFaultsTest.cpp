// What the random player found, each as the shortest action list that showed it: every
// list must now replay with every invariant holding.
#include <gtest/gtest.h>

#include "tests/support/RandomRun.h"

namespace {

using testing_support::ParseActions;
using testing_support::RandomRunScreen;
using testing_support::Replay;

struct FoundFault {
    const char* name;
    RandomRunScreen screen;
    const char* actions;
};

void PrintTo(const FoundFault& f, std::ostream* os) { *os << f.name; }

const FoundFault Found[] = {
    // The pause menu's settings gear stayed tappable over the restart question's backdrop.
    {"SettingsGearOverAQuestion", {720, 1280}, "tap 289 236; focus 23; tap 419 746"},
    // ... and while the pause menu closed.
    {"SettingsGearWhileThePauseMenuCloses", {432, 960}, "tap 162 124; focus 24; escape"},
    // Help opened while the pause menu closed: the menu's end restarted the clock under it.
    {"HelpWhileThePauseMenuCloses", {720, 1280}, "tap 400 185; tap 102 1167; tap 93 133; escape; doubletap 657 1182 294"},
    // The statistics opened while the music faded in: the fade ended at full volume under
    // them, and meanwhile the two rose together faster than the fade.
    {"StatisticsDuringTheMusicFadeIn", {720, 1280}, "tap 87 111; wait 216"},
    {"StatisticsOpenAndClosedDuringTheMusicFadeIn", {432, 960}, "tap 68 47; tap 382 62; tap 231 424; escape; win"},
};

class FoundFaults : public testing::TestWithParam<FoundFault> {};

TEST_P(FoundFaults, ReplayWithEveryInvariantHolding) {
    const FoundFault& f = GetParam();
    const auto actions = ParseActions(f.actions);
    ASSERT_FALSE(actions.empty()) << "the list does not parse";
    const auto result = Replay(actions, f.screen);
    EXPECT_TRUE(result.ok()) << result.Report();
}

INSTANTIATE_TEST_SUITE_P(Lists, FoundFaults, testing::ValuesIn(Found),
                         [](const testing::TestParamInfo<FoundFault>& i) { return std::string(i.param.name); });

} // namespace
