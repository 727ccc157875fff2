// The game's screens in a real window at phone and monitor sizes, with normal and large
// text: no label is drawn larger than its box (the renderer says so in the log when one is).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/TempDirectory.h"
#include "tests/support/WindowedRun.h"

namespace {

struct FitCase {
    const char* name;
    const char* size;
    bool large;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class TextFitWindow : public testing::TestWithParam<FitCase> {};

// Menu, settings, accessibility, statistics of the first and the last sphere, a tutorial level, its pause menu and settings,
// a win with its unlock line, the next level and its help.
std::string walk(bool large) {
    std::string s = "wait 0.6 realtime\n";
    if (large)
        s += "press \"Menu Settings Button\"\nwait 0.6 realtime\npress \"Access Button\"\nwait 0.6 realtime\n"
             "press \"Text Size Toggle\"\nwait 0.6 realtime\npress \"Access Done\"\nwait 0.6 realtime\n"
             "press \"Settings Done\"\nwait 0.6 realtime\n";
    s += "press \"Menu Settings Button\"\nwait 0.6 realtime\npress \"Access Button\"\nwait 0.6 realtime\n"
         "key Escape\nwait 0.6 realtime\nkey Escape\nwait 0.6 realtime\n"
         "press \"Menu Statistics Button\"\nwait 0.6 realtime\npress \"Sphere Statistics 2\"\nwait 0.6 realtime\n"
         "key Escape\nwait 0.6 realtime\n"
         "press \"Start Button\"\nwait 2.5 realtime\nkey Escape\nwait 0.6 realtime\n"
         "press \"Pause Settings Button\"\nwait 0.6 realtime\nkey Escape\nwait 0.6 realtime\nkey Escape\nwait 0.6 realtime\n"
         "key F12\nwait 4 realtime\npress \"Continue Button\"\nwait 2.5 realtime\n"
         "press \"Help Button\"\nwait 1 realtime\nkey Escape\nwait 0.6 realtime\n";
    return s;
}

TEST_P(TextFitWindow, NoTextIsDrawnLargerThanItsBox) {
    if (!testing_support::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb xauth)";
    const FitCase& c = GetParam();
    testing_support::TempDirectory dir;
    const std::string script = dir.File("walk.txt");
    std::ofstream(script) << walk(c.large);
    const testing_support::WindowedRun run = testing_support::RunInWindow(
        "app/zorveks-sphere",
        "--data-dir '" + dir.File("data") + "' --no-sound --developer --size " + c.size + " --script '" + script + "'",
        dir.File("out"), "1920x1280x24");
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("does not fit its box"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitWindow,
                         testing::Values(FitCase{"SmallestPhone", "360x640", false},
                                         FitCase{"SmallestPhoneLargeText", "360x640", true},
                                         FitCase{"WideWindowLargeText", "1280x720", true}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

} // namespace
