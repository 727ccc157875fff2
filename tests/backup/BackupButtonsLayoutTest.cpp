// The settings card with its backup row and the line that reports on it stays whole on the
// smallest phones, in both orientations.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/RectTransform.h"
#include "tests/support/GameHarness.h"
#include "ui/UIBackupButtons.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

// Opens the settings of a running game at four phone sizes, makes a backup so that the report line
// appears, and checks that the card and its controls lie within the screen. The size arrives as
// the test's parameter; it sets up the harness, and expectInside measures the corners of the named
// elements against the same numbers.
struct Screen {
    int width, height;
};

class BackupButtonsLayout : public ::testing::TestWithParam<Screen> {};

void expectInside(GameHarness& h, const char* name, Screen s) {
    auto* rt = h.eng->scene().Find(name, true)->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    // Half a unit of slack on each side absorbs rounding: on a screen 320 wide, x may run from
    // -0.5 to 320.5.
    for (auto p : rt->ScreenCorners()) {
        EXPECT_GE(p.x, -0.5f) << name;
        EXPECT_GE(p.y, -0.5f) << name;
        EXPECT_LE(p.x, s.width + 0.5f) << name;
        EXPECT_LE(p.y, s.height + 0.5f) << name;
    }
}

} // namespace

TEST_P(BackupButtonsLayout, TheCardAndItsBackupRowFitTheScreen) {
    const Screen s = GetParam();
    ScopedPreferences prefs;
    GameHarness h({}, s.width, s.height);
    ASSERT_TRUE(h.Run("wait 2 frames\npress \"Menu Settings Button\"\nwait 1 realtime\npress \"Backup Button\"\n"
                      "wait 1 frames\n"));
    // The message has to be showing before it is measured, otherwise the card would be checked
    // without its report line.
    EXPECT_TRUE(h.eng->scene().Find("Backup Message", true)->activeInHierarchy());
    for (const char* name : {"Settings Card", "Backup Button", "Restore Button", "Backup Message", "Settings Done",
                             "Settings Close", "Music Toggle"})
        expectInside(h, name, s);
}

INSTANTIATE_TEST_SUITE_P(Phones, BackupButtonsLayout,
                         ::testing::Values(Screen{320, 568}, Screen{360, 640}, Screen{568, 320}, Screen{640, 360}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the sizes are joined by a letter, as in 320x568.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
