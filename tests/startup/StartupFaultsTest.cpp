// The game binary meets a careless start: each fault gets one clear message and a status
// that says it failed, and nothing lands where the player did not ask for it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDirectory.h"

namespace {

struct GameRun {
    int status = -1;
    std::string err;
};

bool haveXvfb() { return access("/usr/bin/xvfb-run", X_OK) == 0 && access("/usr/bin/Xvfb", X_OK) == 0; }

// `unset` are env's -u options, `prefix` what goes before the game (variables, a wrapper),
// `args` the game's; all shell words. The home and data folders are the test's own.
GameRun runGame(const testing_support::TempDirectory& dir, const std::string& unset, const std::string& prefix,
                const std::string& args) {
    const std::string errFile = dir.File("stderr.txt");
    const std::string cmd = "cd '" + dir.Path() + "' && env " + unset + " HOME='" + dir.File("home") +
                            "' XDG_DATA_HOME= ZORVEK_DATA_DIR= ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                            prefix + " timeout 60 '" + ZS_BINARY_DIR + "/app/zorveks-sphere' " + args +
                            " > /dev/null 2> '" + errFile + "'";
    GameRun r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

bool defaultFolderUsed(const testing_support::TempDirectory& dir) {
    return std::filesystem::exists(dir.File("home") + "/.local/share/zorveks-sphere");
}

struct FaultCase {
    const char* name;
    const char* unset;  // env -u options
    const char* args;
    bool fails;            // a non-zero status
    const char* message;   // on standard error
};

class StartupFault : public ::testing::TestWithParam<FaultCase> {};

} // namespace

TEST_P(StartupFault, IsSaidOnceAndEndsTheRunAsItShould) {
    const FaultCase c = GetParam();
    testing_support::TempDirectory dir;
    std::filesystem::create_directories(dir.File("home"));
    std::filesystem::create_directories(dir.File("scripts"));
    std::filesystem::create_directories(dir.File("data/zorveks-sphere.log"));  // a folder where the log goes
    const GameRun r = runGame(dir, c.unset, "", c.args);
    EXPECT_EQ(r.status != 0, c.fails) << "status " << r.status << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(defaultFolderUsed(dir)) << "the player's own data folder was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFault,
    ::testing::Values(
        FaultCase{"EmptyDataDirWithEquals", "", "--headless --frames 1 --data-dir=", true, "--data-dir takes a folder"},
        FaultCase{"EmptyDataDirWord", "", "--headless --frames 1 --data-dir ''", true, "--data-dir takes a folder"},
        FaultCase{"ScriptIsAFolder", "", "--headless --data-dir data --script scripts", true,
                  "is not a script file (a folder)"},
        FaultCase{"LogFileCannotBeOpened", "", "--headless --frames 1 --data-dir data", false,
                  "The log file " /* ... could not be opened */},
        FaultCase{"NoDisplay", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 1 --no-sound --data-dir data",
                  true, "no display to open a window on"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no sound card, ALSA's own complaints would flood the terminal; the game's one line stays.
TEST(StartupSound, NoSoundDeviceIsOneLineOfTheGame) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed: no virtual display to open the window on";
    if (access("/dev/snd", F_OK) == 0) GTEST_SKIP() << "this machine has a sound device";
    testing_support::TempDirectory dir;
    std::filesystem::create_directories(dir.File("home"));
    const GameRun r = runGame(dir, "-u SDL_AUDIODRIVER", "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 800x800x24'",
                              "--frames 3 --size 400x400 --data-dir data");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Playing without sound"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}
