// What the player sees in the real game window (Xvfb, software GL): a card stands opaque
// over whatever moves behind it, and a finger held on a piece lights the rings that piece
// can turn, while one held on a fixed piece lights nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WindowedRun.h"

namespace {

bool haveXvfb() { return testing_support::HaveXvfb(); }

// A screen rectangle in pixels, rows counted from the top as in the screenshot.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
    PixelBox meet(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

class LookWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb xauth)";
    }

    // Runs the game with a script at `size`; returns what it printed.
    std::string Play(const std::string& name, const std::string& args, const std::string& script, const std::string& size) {
        const std::string file = dir.File(name + ".txt"), out = dir.File(name + ".out");
        std::ofstream(file) << script;
        const testing_support::WindowedRun run = testing_support::RunInWindow(
            "app/zorveks-sphere",
            "--data-dir '" + dir.File(name + "-data") + "' --no-sound --size " + size + " " + args + " --script '" + file + "'",
            out, "1920x1280x24");
        EXPECT_EQ(run.status, 0) << name << ":\n" << run.out;
        return run.out;
    }
    testsupport::DecodedPng Shot(const std::string& name) {
        testsupport::DecodedPng img;
        std::string error;
        EXPECT_TRUE(testsupport::ReadPngFile(dir.File(name + ".png"), img, &error)) << name << ": " << error;
        return img;
    }
    // "NAME.screenRect = (x0, y0) (x1, y1)" (y up) as rows from the top of a `height` screen.
    static PixelBox Rect(const std::string& out, const std::string& name, int height) {
        const std::string key = name + ".screenRect = ";
        const auto at = out.find(key);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no " << key << " in\n" << out;
            return {};
        }
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::sscanf(out.c_str() + at + key.size(), "(%f, %f) (%f, %f)", &x0, &y0, &x1, &y1);
        return {static_cast<int>(std::ceil(x0)), height - static_cast<int>(std::floor(y1)), static_cast<int>(std::floor(x1)),
                height - static_cast<int>(std::ceil(y0))};
    }
    static int Difference(const testsupport::DecodedPng& a, const testsupport::DecodedPng& b, int x, int y) {
        const auto p = a.At(x, y), q = b.At(x, y);
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(static_cast<int>(p[k]) - static_cast<int>(q[k])));
        return d;
    }

    testing_support::TempDirectory dir;
};

TEST_F(LookWindow, ThePauseCardHidesTheWinBehindIt) {
    // Landscape, where the card stands over the win's title and its unlock line. The same
    // card over a game in play is the reference: an opaque card looks the same over both.
    const std::string size = "1280x720";
    const std::string pause = "key Escape\nwait 1 realtime\nprint \"Pause Panel\" screenRect\n"
                              "print Congratulations screenRect\nprint UnlockLabel screenRect\n";
    const std::string won = Play("won", "--sphere two --developer",
                                 "wait 8 seconds\nkey F12\nwait 8 seconds\n" + pause + "screenshot \"" + dir.File("won.png") + "\"\n",
                                 size);
    Play("playing", "--sphere two", "wait 8 seconds\n" + pause + "screenshot \"" + dir.File("playing.png") + "\"\n", size);
    const testsupport::DecodedPng a = Shot("won"), b = Shot("playing");
    ASSERT_EQ(a.width, 1280);
    ASSERT_EQ(b.width, 1280);
    // Clear of the card's rounded corners and rim.
    const PixelBox card = Rect(won, "Pause Panel", 720).inset(40);
    int checked = 0, shown = 0, worst = 0;
    for (const char* text : {"Congratulations", "UnlockLabel"}) {
        const PixelBox under = Rect(won, text, 720).meet(card);
        ASSERT_FALSE(under.empty()) << text << " lies under the card at this size";
        for (int y = under.y0; y < under.y1; ++y)
            for (int x = under.x0; x < under.x1; ++x) {
                const int d = Difference(a, b, x, y);
                ++checked;
                shown += d > 3;
                worst = std::max(worst, d);
            }
    }
    EXPECT_GT(checked, 2000);
    EXPECT_EQ(shown, 0) << "of " << checked << " pixels under the card, the win shows through (up to " << worst << " levels)";
}

struct HeldCase {
    const char* name;
    int x, y;  // the finger, in pixels from the lower left of a 720 x 1280 window
    bool lights;
};

class HeldPiece : public LookWindow, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldPiece, LightsTheRingsItCanTurnAndNothingWhenFixed) {
    const HeldCase& c = GetParam();
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    Play(c.name, "--sphere eight --scramble 0",
         "wait 2 seconds\nscreenshot \"" + dir.File(std::string(c.name) + "-free.png") + "\"\ndown " + at +
             "\nwait 10 frames\nscreenshot \"" + dir.File(std::string(c.name) + "-held.png") + "\"\nup " + at + "\n",
         "720x1280");
    const testsupport::DecodedPng free = Shot(std::string(c.name) + "-free"), held = Shot(std::string(c.name) + "-held");
    ASSERT_EQ(free.width, 720);
    ASSERT_EQ(held.width, 720);
    // Pixels the hold made lighter, and how far from the finger the farthest one lies.
    int lighter = 0;
    double farthest = 0.0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            const auto p = free.At(x, y), q = held.At(x, y);
            if (q[0] + q[1] + q[2] < p[0] + p[1] + p[2] + 30) continue;
            ++lighter;
            farthest = std::max(farthest, std::hypot(x - c.x, (1279 - y) - c.y));
        }
    if (c.lights) {
        EXPECT_GT(lighter, 20000) << "the rings through the held piece are lit";
        EXPECT_GT(farthest, 300.0) << "lit along their whole path, not only under the finger";
    } else {
        EXPECT_LT(lighter, 50) << "a fixed piece lights no ring";
    }
}

INSTANTIATE_TEST_SUITE_P(EightColours, HeldPiece,
                         ::testing::Values(HeldCase{"Corner", 230, 780, true}, HeldCase{"FaceCentre", 360, 640, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
