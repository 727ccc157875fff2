// The first window fits the display's usable area in the phone's shape, so a player with
// a 1080-pixel-high screen sees the whole menu.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/WindowFit.h"

namespace {

using desktop::FitWindow;
using desktop::TitleBarAllowance;
using desktop::WindowSize;

struct FitCase {
    const char* name;
    WindowSize usable;
    WindowSize expected;
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, KeepsThePhoneShapeInsideTheUsableArea) {
    const FitCase& c = GetParam();
    const WindowSize got = FitWindow({720, 1280}, c.usable);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    if (c.usable.width > 0 && c.usable.height > 0) {
        EXPECT_LE(got.width, c.usable.width);
        EXPECT_LE(got.height + TitleBarAllowance, c.usable.height) << "the title bar stays on the screen too";
        EXPECT_NEAR(static_cast<double>(got.width) / got.height, 720.0 / 1280.0, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowFit,
    ::testing::Values(
        // 1920 x 1080 with a 40-point panel: 1040 high, less the title bar.
        FitCase{"FullHdWithPanel", {1920, 1040}, {558, 992}},
        FitCase{"FullHdNoPanel", {1920, 1080}, {580, 1032}},
        FitCase{"Laptop768", {1366, 728}, {382, 680}},
        // Room enough: the size asked for, not larger.
        FitCase{"TallScreen", {2560, 1600}, {720, 1280}},
        // A narrow portrait monitor is bound by its width.
        FitCase{"NarrowPortrait", {500, 1900}, {500, 888}},
        FitCase{"UnknownArea", {0, 0}, {720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
