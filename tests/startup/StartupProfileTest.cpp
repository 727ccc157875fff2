// A measured run (--bench) says where its start-up went: every stage from the process's
// start to the first frame on screen, in order, adding up to the first-frame figure it
// prints, with the memory each stage added.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

// Runs the real game binary once under a virtual X display with its output sent to a file, then
// checks the timing report as text. A first regex takes the first-frame figure, a second turns
// each table row into a Stage, and the checks that follow compare names, order and sums. Without
// both Xvfb programs the test is skipped rather than failed.
bool haveXvfb() { return access("/usr/bin/xvfb-run", X_OK) == 0 && access("/usr/bin/Xvfb", X_OK) == 0; }

struct Stage {
    std::string name;
    double ms = 0, cpuMs = 0, sinceStartMs = 0;
};

TEST(StartupProfile, ABenchRunNamesEveryStageUpToTheFirstFrame) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed: no virtual display to open the window on";
    testing_support::TempDirectory dir;
    std::filesystem::create_directories(dir.File("home"));
    const std::string out = dir.File("stdout.txt");
    // The cd makes the relative "--data-dir data" land in the temporary folder, and the dummy
    // audio driver frees the run from needing a sound card.
    const std::string cmd = "cd '" + dir.Path() + "' && env HOME='" + dir.File("home") +
                            "' XDG_DATA_HOME= ZORVEK_DATA_DIR= SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            "xvfb-run -a -s '-screen 0 800x800x24' timeout 120 '" +
                            std::string(ZS_BINARY_DIR) + "/app/zorveks-sphere' --data-dir data --size 400x400 --frames 2 --bench > '" +
                            out + "' 2> /dev/null";
    const int rc = std::system(cmd.c_str());
    // A run stopped by timeout exits with a non-zero status, so a hang ends here too.
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The match results and iterators below point into this string, so it must outlive them.
    const std::string printed = text.str();

    std::smatch m;
    ASSERT_TRUE(std::regex_search(printed, m, std::regex(R"(first frame shown: ([\d.]+) ms after start)"))) << printed;
    const double firstFrame = std::stod(m[1]);
    ASSERT_NE(printed.find("start-up, stage by stage"), std::string::npos) << printed;
    std::vector<Stage> stages;
    // Each match takes the newline before its row, not the one after, so adjacent rows all match.
    // The memory columns must be present but are not captured.
    const std::regex line(R"(\n  (\S[^\n]*?) +([\d.]+) ms +([\d.]+) cpu +([\d.]+) ms +[-+][\d.]+ MB +[-+][\d.]+ MB heap)");
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), line); it != std::sregex_iterator(); ++it)
        stages.push_back({(*it)[1], std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    // The back() calls below need at least one row.
    ASSERT_FALSE(stages.empty()) << printed;

    // In the order they happen, each named once, the first frame's last.
    std::vector<std::string> expected = {"log", "window: window and GL context", "window: shaders", "window: fonts",
                                         "built-in leaderboard (joined)", "preferences (joined)", "scene: spheres",
                                         "scene: main menu", "scene: help", "scene: tutorials", "scene built",
                                         "first frame: drawn", "first frame: on screen"};
    // Stages not in the list are passed over. If "window: fonts" is missing, the index stays at 3
    // and the message names that stage.
    size_t at = 0;
    for (const Stage& s : stages)
        if (at < expected.size() && s.name == expected[at]) ++at;
    EXPECT_EQ(at, expected.size()) << "missing or out of order: " << (at < expected.size() ? expected[at] : "") << "\n" << printed;
    EXPECT_EQ(stages.back().name, "first frame: on screen");

    double sum = 0, before = 0;
    for (const Stage& s : stages) {
        EXPECT_GE(s.ms, 0.0) << s.name;
        EXPECT_GE(s.sinceStartMs, before) << s.name;
        EXPECT_LE(s.cpuMs, s.ms + 1.0) << s.name << ": a thread's processor time within its wall-clock time";
        sum += s.ms;
        before = s.sinceStartMs;
    }
    // The tolerance grows with the rows, as each printed figure may be rounded: 13 stages allow
    // 1.3 ms.
    EXPECT_NEAR(sum, stages.back().sinceStartMs, 0.1 * static_cast<double>(stages.size()));
    // The stages and the first-frame figure are read from the same start.
    EXPECT_NEAR(stages.back().sinceStartMs, firstFrame, 2.0) << printed;
}

} // namespace
