// The help preview window under a virtual X server: a real tap on the sound switch lets the
// effects reach SDL's mixer or keeps them out, and the help overlay opens over the hidden
// sphere.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/WindowedRun.h"

namespace {

bool haveXvfb() { return testing_support::HaveXvfb(); }

std::string runPreview(const std::string& args, int& status) {
    const std::string out = std::string(ZS_BINARY_DIR) + "/help-preview-" + std::to_string(getpid()) + ".txt";
    const testing_support::WindowedRun run = testing_support::RunInWindow("app/zs-help-preview", args, out);
    status = run.status;
    std::remove(out.c_str());
    std::remove((out + ".err").c_str());
    return run.out;
}

// The two numbers of a "LABEL: mixer voices before A, after three effects B" line.
bool voices(const std::string& text, const std::string& label, int& before, int& after) {
    const auto at = text.find(label + ": mixer voices before ");
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + at + label.size(), ": mixer voices before %d, after three effects %d", &before,
                       &after) == 2;
}

TEST(HelpAndSoundWindow, ATapOnTheSoundSwitchKeepsTheEffectsFromTheMixer) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    int status = -1;
    const std::string out = runPreview("--check-sound", status);
    ASSERT_EQ(status, 0) << out;
    struct Row {
        const char* label;
        int added;  // voices the three effects add
    };
    const Row rows[] = {{"sound on", 3}, {"sound off after a tap", 0}, {"sound on after a tap", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        int before = -1, after = -1;
        ASSERT_TRUE(voices(out, r.label, before, after)) << out;
        EXPECT_GE(before, 1) << "the music plays throughout";
        EXPECT_EQ(after - before, r.added);
    }
}

TEST(HelpAndSoundWindow, HelpOpensOverTheHiddenSphere) {
    if (!haveXvfb()) GTEST_SKIP() << "no Xvfb";
    int status = -1;
    const std::string png = std::string(ZS_BINARY_DIR) + "/help-preview-" + std::to_string(getpid()) + ".png";
    const std::string out = runPreview("--open-help 1.2 --sphere 1 --screenshot '" + png + "'", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("help active: yes, sphere shown: no"), std::string::npos) << out;
    std::ifstream shot(png, std::ios::binary | std::ios::ate);
    EXPECT_GT(static_cast<long>(shot.tellg()), 10000L) << "a screenshot with something on it";
    std::remove(png.c_str());
}

} // namespace
