// What the random player found, each as the shortest action list that showed it (the
// screen size is the seed's): every list must now replay with every invariant holding.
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
    // The music started loud instead of fading in from silence.
    {"MusicLoudAtStart", {432, 960}, "wait 25"},
    // Resume by Escape twice: the next pause showed only the veil and the gear.
    {"EscapeTwiceWhileThePauseMenuCloses", {720, 1280}, "tap 234 213; tap 66 1163; escape; escape; wait 249; escape"},
    {"PauseMenuGoneAfterAWin", {720, 1280},
     "tap 368 235; win; doubletap 68 1219 132; tap 114 1211; tap 512 455; tap 300 842; drag 494 693 330 776 20; tap 67 1199"},
    {"PauseMenuGoneAfterADoubleTap", {720, 1280},
     "tap 322 211; tap 97 1187; tap 581 482; wait 19; doubletap 143 542 157; drag 482 560 642 486 35; escape"},
    // Escape over the help overlay: the pause menu came up over it, then the clock ran under it.
    {"PauseMenuOverHelp", {432, 960}, "doubletap 157 138 46; tap 386 921; tap 48 925; tap 156 296"},
    {"ClockRunsUnderHelp", {432, 960}, "tap 178 123; wait 290; tap 373 918; escape; doubletap 203 412 186; wait 367"},
    {"SettingsAndHelpAnswerOneEscape", {432, 960}, "doubletap 152 125 141; tap 395 924; tap 66 911; tap 397 896; escape"},
    // Leaving a won level through the pause menu replayed the win over the menu.
    {"WinStatisticsOverTheMenu", {432, 960}, "tap 198 127; win; escape; tap 299 271; wait 385"},
    // After a win the next level (and a pro-mode retry) began with the camera turned.
    {"CameraTurnedAfterAWin", {432, 960}, "tap 198 127; win; wait 371; tap 243 120"},
    {"CameraTurnedOnARetry", {720, 1280}, "tap 335 185; win; tap 102 1202; escape; wait 350; doubletap 79 1187 201; tap 519 495; wait 301"},
    // The statistics screen and the pause menu stayed tappable on their way out.
    {"StatisticsScreenWhileItCloses", {720, 1280}, "wait 391; doubletap 101 96 54; drag 413 738 480 646 4; tap 403 71"},
    {"PauseMenuAndStatisticsTogether", {720, 1280}, "tap 452 185; tap 113 1179; tap 307 353; doubletap 116 138 16"},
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
    // On a wide screen the statistics screen, growing in, left the corners bare: the
    // menu's settings button took a tap through the gap and both screens were up.
    {"SettingsThroughTheStatisticsScreenOpeningWide", {1280, 720}, "tap 48 58; tap 1248 44"},
    {"SettingsThroughTheStatisticsScreenAfterTurning", {720, 1280}, "tap 234 288; resize 640 360; tap 30 33; tap 619 28"},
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
