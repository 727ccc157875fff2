// The real game in a window, under a virtual X server with Mesa's software OpenGL: a
// scripted drag turns a ring of the eight-colour sphere, the screenshot shows the sphere in
// the middle of a calm background, and a player taps through the flow of the game.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "core/SphereState.h"
#include "tests/support/PngReader.h"
#include "tests/support/WindowedRun.h"
#include "tests/support/TempDirectory.h"

namespace {

using testing_support::WindowedRun;

bool haveXvfb() { return testing_support::HaveXvfb(); }

// Runs the game binary with `args` under xvfb-run and software GL; collects what it prints.
WindowedRun runGame(const std::string& args, const std::string& outFile) {
    return testing_support::RunInWindow("app/zorveks-sphere", args, outFile);
}

// The value of every "NAME.FIELD = VALUE" line for that name and field, in order.
std::vector<std::string> printed(const std::string& out, const std::string& what) {
    std::vector<std::string> values;
    std::istringstream lines(out);
    std::string line, prefix = what + " = ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    return values;
}

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb xauth): no virtual display to open the window on";
    }
    testing_support::TempDirectory dir;

    // The window's 30th frame of a solved sphere (two or eight), at 720x1280.
    testsupport::DecodedPng SolvedSphereShot(const std::string& sphere, const std::string& name) {
        const std::string shot = dir.File(name + ".png");
        WindowedRun r = runGame("--data-dir '" + dir.File("data") + "' --sphere " + sphere +
                                " --scramble 0 --size 720x1280 --frames 30 --screenshot '" + shot + "'",
                            dir.File("out.txt"));
        EXPECT_EQ(r.status, 0) << r.out;
        testsupport::DecodedPng img;
        std::string error;
        EXPECT_TRUE(testsupport::ReadPngFile(shot, img, &error)) << error;
        return img;
    }
};

// The runs of frames the window drew, from the "frames drawn:" line of --bench.
std::vector<std::pair<long long, long long>> drawnRuns(const std::string& out) {
    std::vector<std::pair<long long, long long>> runs;
    auto at = out.find("frames drawn: ");
    if (at == std::string::npos) return runs;
    std::string line = out.substr(at, out.find('\n', at) - at);
    std::istringstream in(line.substr(line.find(';') + 1));
    std::string word;
    while (in >> word && word[0] != '(') {
        auto dash = word.find('-');
        long long a = std::stoll(word.substr(0, dash));
        runs.push_back({a, dash == std::string::npos ? a : std::stoll(word.substr(dash + 1))});
    }
    return runs;
}

TEST_F(GameWindow, AnIdleGameDrawsNothingAndADragIsDrawnEveryFrameItTurns) {
    // Frames 1-300 idle; 301 the finger goes down, 302-361 it moves up over the left piece
    // of the front equator, 362 it lifts and the ring snaps; then idle again.
    const std::string script = dir.File("idle.txt");
    std::ofstream(script) << "wait 300 frames\n"
                             "drag 180 620 180 900 60\n"
                             "wait 300 frames\n";
    WindowedRun r = runGame("--data-dir '" + dir.File("data") + "' --sphere eight --scramble 0 --size 720x1280 --bench --script '" +
                            script + "'",
                        dir.File("out.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    auto runs = drawnRuns(r.out);
    ASSERT_FALSE(runs.empty()) << r.out;
    auto drawn = [&](long long f) {
        for (auto [a, b] : runs)
            if (f >= a && f <= b) return true;
        return false;
    };
    // Idle: only the clock's second ticks are drawn, once the play display's buttons have
    // opened (0.3 s at the start, and the undo button's after the first move).
    int idle = 0;
    for (long long f = 100; f <= 300; ++f) idle += drawn(f);
    for (long long f = 450; f <= 662; ++f) idle += drawn(f);
    EXPECT_LE(idle, 4) << r.out;
    // The resting finger lights its rings once, in a frame of its own; from the first frame
    // the ring turns to the end of the drag, every frame is drawn.
    long long first = -1;
    for (long long f = 301; f <= 361 && first < 0; ++f)
        if (drawn(f) && drawn(f + 1)) first = f;
    ASSERT_GT(first, 0) << "the drag was never drawn: " << r.out;
    EXPECT_LE(first, 320) << r.out;
    int lighting = 0;
    for (long long f = 301; f < first; ++f) lighting += drawn(f);
    EXPECT_EQ(lighting, 1) << "the rings lit under the resting finger: " << r.out;
    for (long long f = first; f <= 362; ++f) EXPECT_TRUE(drawn(f)) << "frame " << f << " of the drag not drawn: " << r.out;
}

TEST_F(GameWindow, TheIdleMenuAfterAWinDrawsOnlyTheStepsOfItsGlows) {
    // Zorvek's Sphere solved (its entry and the play control glow from then on), left
    // through the pause menu; then the menu stands idle for its last 600 frames.
    const std::string script = dir.File("menu.txt");
    std::ofstream(script) << "wait 30 frames\n"
                             "key F12\n"
                             "wait 5 seconds\n"
                             "press \"Pause Button\"\n"
                             "wait 30 frames\n"
                             "press \"Menu Button\"\n"
                             "wait 1 seconds\n"
                             "wait 600 frames\n";
    WindowedRun r = runGame("--data-dir '" + dir.File("data") + "' --sphere eight --scramble 0 --size 432x960 --bench --script '" +
                            script + "'",
                        dir.File("out.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    auto runs = drawnRuns(r.out);
    ASSERT_FALSE(runs.empty()) << r.out;
    // "frames drawn: D of N;": N is the last frame run.
    const auto of = r.out.find(" of ", r.out.find("frames drawn: "));
    ASSERT_NE(of, std::string::npos) << r.out;
    const long long last = std::stoll(r.out.substr(of + 4));
    int drawn = 0;
    for (auto [a, b] : runs) drawn += static_cast<int>(std::max(0LL, b - std::max(a, last - 599) + 1));
    // Twelve glow steps a game second; the script's frames are 1/200 s apart (three seconds).
    EXPECT_LE(drawn, 3 * 12 + 6) << r.out;
    EXPECT_GE(drawn, 1) << "the glows still breathe: " << r.out;
}

// A button held under the finger is drawn darker than the same button at rest.
TEST_F(GameWindow, AHeldButtonLooksPressed) {
    auto shoot = [&](const std::string& name, const std::string& commands) {
        const std::string script = dir.File(name + ".txt"), shot = dir.File(name + ".png");
        std::ofstream(script) << "wait 10 frames\n" << commands << "wait 5 frames\n";
        WindowedRun r = runGame("--data-dir '" + dir.File("data-" + name) + "' --sphere two --scramble 0 --size 720x1280 --script '" +
                                script + "' --screenshot '" + shot + "'",
                            dir.File(name + "-out.txt"));
        EXPECT_EQ(r.status, 0) << r.out;
        testsupport::DecodedPng img;
        std::string error;
        EXPECT_TRUE(testsupport::ReadPngFile(shot, img, &error)) << error;
        return img;
    };
    // The pause button's disc, left of its icon: (90, 1190) is its middle, y up.
    testsupport::DecodedPng rest = shoot("rest", ""), held = shoot("held", "down 90 1190\n");
    ASSERT_EQ(rest.width, 720);
    ASSERT_EQ(held.width, 720);
    auto sum = [](std::array<uint8_t, 3> p) { return p[0] + p[1] + p[2]; };
    int restLight = sum(rest.At(58, 1279 - 1190)), heldLight = sum(held.At(58, 1279 - 1190));
    EXPECT_LT(heldLight, restLight * 0.85) << "rest " << restLight << ", held " << heldLight;
    // The rest of the screen is the same.
    EXPECT_EQ(sum(rest.At(360, 1279 - 100)), sum(held.At(360, 1279 - 100)));
}

// The sphere's outline is smooth: where the white upper half meets the background, the
// first pixel of nearly every row is a blend of the two rather than a stair step.
TEST_F(GameWindow, TheSpheresOutlineIsSmooth) {
    testsupport::DecodedPng img = SolvedSphereShot("two", "outline");
    ASSERT_FALSE(HasFailure());
    const int bg = static_cast<int>((content::GameSceneValues::BackgroundRgb >> 16) & 0xFF);
    int rows = 0, blended = 0;
    for (int y = 440; y < 630; ++y) {
        int x = 0;
        while (x < 360 && img.At(x, y)[0] <= bg + 12) ++x;
        if (x >= 360) continue;
        ++rows;
        blended += img.At(x, y)[0] < 235;
    }
    ASSERT_GT(rows, 150);
    EXPECT_GT(blended, rows * 3 / 4) << blended << " of " << rows << " rows begin with a blended pixel";
}

// The solved eight-colour sphere seen from the front: seams stay dark all along (no sheen
// that leaves their crossings looking thicker) and the lower right blue piece carries no
// second highlight.
TEST_F(GameWindow, SeamsHighlightsAndIconsLookClean) {
    testsupport::DecodedPng img = SolvedSphereShot("eight", "clean");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(img.width, 720);
    auto light = [&](int x, int y) { auto p = img.At(x, y); return p[0] + p[1] + p[2]; };  // rows from the top

    // The upper seam of the front ring, left of the face centre, and the seam above it:
    // the darkest pixel across the seam is dark at every step along it.
    int seam = 0;
    for (int x = 160; x < 250; ++x) {
        int darkest = 765;
        for (int y = 525; y < 560; ++y) darkest = std::min(darkest, light(x, y));
        seam = std::max(seam, darkest);
    }
    for (int y = 440; y < 530; ++y) {
        int darkest = 765;
        for (int x = 250; x < 275; ++x) darkest = std::min(darkest, light(x, y));
        seam = std::max(seam, darkest);
    }
    EXPECT_LT(seam, 90) << "a seam shows a light sheen";

    // The blue lower right: its brightest pixels stay near its middle brightness.
    std::vector<int> blue;
    for (int y = 650; y < 830; ++y)
        for (int x = 370; x < 560; ++x) {
            auto p = img.At(x, y);
            if (p[2] > p[0] + 60 && p[2] > p[1] + 20 && p[1] < 140) blue.push_back(p[0] + p[1] + p[2]);
        }
    ASSERT_GT(blue.size(), 10000u);
    std::sort(blue.begin(), blue.end());
    int median = blue[blue.size() / 2], top = blue[blue.size() * 995 / 1000];
    EXPECT_LT(top - median, 100) << "a highlight lies on the blue piece: median " << median << ", top " << top;
    // The icons (the speaker among them) are checked in tests/devices/IconDrawingTest.
}

TEST_F(GameWindow, ScriptedDragTurnsARingAndTheScreenshotShowsTheSphere) {
    // The sphere starts solved (no scramble); a slow upward drag on the left piece of the
    // front equator turns one vertical ring a quarter.
    const std::string script = dir.File("drag.txt");
    std::ofstream(script) << "wait 10 frames\n"
                             "print Game state\n"
                             "drag 180 620 180 900 120\n"
                             "wait 1 seconds\n"
                             "print Game state\n";
    const std::string shot = dir.File("shot.png");
    WindowedRun r = runGame("--data-dir '" + dir.File("data") + "' --sphere eight --scramble 0 --size 720x1280 --script '" +
                        script + "' --screenshot '" + shot + "'",
                    dir.File("out.txt"));
    ASSERT_EQ(r.status, 0) << r.out;

    auto states = printed(r.out, "Game.state");
    ASSERT_EQ(states.size(), 2u) << r.out;
    SphereState before, after;
    std::string error;
    ASSERT_TRUE(SphereState::FromJson(states[0], before, &error)) << error;
    ASSERT_TRUE(SphereState::FromJson(states[1], after, &error)) << error;
    EXPECT_EQ(before.Rotations, 0);
    EXPECT_EQ(after.Rotations, 1);
    ASSERT_EQ(before.SegmentStates.size(), after.SegmentStates.size());
    size_t turned = 0;
    for (size_t i = 0; i < before.SegmentStates.size(); ++i) {
        const auto& a = before.SegmentStates[i];
        const auto& b = after.SegmentStates[i];
        ASSERT_EQ(a.SegmentName, b.SegmentName);
        float dot = std::fabs(a.LocalRotation.x * b.LocalRotation.x + a.LocalRotation.y * b.LocalRotation.y +
                              a.LocalRotation.z * b.LocalRotation.z + a.LocalRotation.w * b.LocalRotation.w);
        if (dot < 0.99f) {
            ++turned;
            // A snapped ring rests on a quarter turn: cos(45 degrees) between the two rotations.
            EXPECT_NEAR(dot, std::sqrt(0.5f), 1e-3f) << a.SegmentName;
        }
    }
    EXPECT_GT(turned, 0u) << "no segment moved";
    EXPECT_LT(turned, before.SegmentStates.size()) << "one ring turns, not the whole sphere";

    testsupport::DecodedPng img;
    ASSERT_TRUE(testsupport::ReadPngFile(shot, img, &error)) << error;
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    const unsigned bg = content::GameSceneValues::BackgroundRgb;
    auto isBackground = [&](std::array<uint8_t, 3> p) {
        return std::abs(p[0] - static_cast<int>((bg >> 16) & 0xFF)) <= 2 &&
               std::abs(p[1] - static_cast<int>((bg >> 8) & 0xFF)) <= 2 && std::abs(p[2] - static_cast<int>(bg & 0xFF)) <= 2;
    };
    for (auto [x, y] : {std::pair{2, 2}, std::pair{717, 2}, std::pair{2, 1277}, std::pair{717, 1277}})
        EXPECT_TRUE(isBackground(img.At(x, y))) << "corner " << x << "," << y;

    // The middle of the screen is the sphere: coloured segments, several of them.
    std::set<unsigned> hues;
    int coloured = 0, samples = 0;
    for (int y = 440; y <= 840; y += 20)
        for (int x = 160; x <= 560; x += 20) {
            auto p = img.At(x, y);
            ++samples;
            if (isBackground(p)) continue;
            int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
            if (mx - mn > 60) {
                ++coloured;
                hues.insert((p[0] > 127) * 4 + (p[1] > 127) * 2 + (p[2] > 127));
            }
        }
    EXPECT_GT(coloured, samples / 2) << "the centre should be mostly segment colours";
    EXPECT_GE(hues.size(), 3u) << "the eight-colour sphere shows several colours";
}

// One player's road through the window, tapping the real buttons: the menu, the first
// level after its start animation, a turn and its undo, the pause menu, the win, and
// continue to the next level. A screenshot of each screen is checked by its colours.
struct WindowShape {
    const char* name;
    int width, height;
    float dragX, dragFromY, dragToY;  // up the right half: the first turn the tutorial asks for
};

class GameWindowFlow : public GameWindow, public ::testing::WithParamInterface<WindowShape> {};

using Pixel = std::array<uint8_t, 3>;

testsupport::DecodedPng loadPng(const std::string& path) {
    testsupport::DecodedPng img;
    std::string error;
    EXPECT_TRUE(testsupport::ReadPngFile(path, img, &error)) << path << ": " << error;
    return img;
}

bool near(Pixel p, unsigned rgb, int tolerance) {
    return std::abs(p[0] - static_cast<int>((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(p[1] - static_cast<int>((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(p[2] - static_cast<int>(rgb & 0xFF)) <= tolerance;
}

// Share of the samples of a rectangle (screen pixels, y up) for which `pred` holds.
template <class Pred>
double share(const testsupport::DecodedPng& img, float x0, float y0, float x1, float y1, Pred pred) {
    int hits = 0, n = 0;
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j) {
            int x = static_cast<int>(x0 + (x1 - x0) * (i + 0.5f) / 24), y = static_cast<int>(y0 + (y1 - y0) * (j + 0.5f) / 24);
            ++n;
            if (pred(img.At(x, img.height - 1 - y))) ++hits;
        }
    return static_cast<double>(hits) / n;
}

double brightness(const testsupport::DecodedPng& img, float x0, float y0, float x1, float y1) {
    double sum = 0;
    share(img, x0, y0, x1, y1, [&](Pixel p) {
        sum += (p[0] + p[1] + p[2]) / 3.0;
        return true;
    });
    return sum / (24 * 24);
}

TEST_P(GameWindowFlow, APlayerTapsFromTheMenuThroughALevelThePauseMenuAndTheWin) {
    const WindowShape c = GetParam();
    const std::string shot = dir.File("shot");
    const std::string script = dir.File("flow.txt");
    std::ofstream(script) << "wait 1 seconds\n"
                             "screenshot " << shot << "-menu.png\n"
                             "press \"Start Button\"\n"
                             "wait 7 seconds\n"
                             "print Game animations\n"
                             "print Game state\n"
                             "screenshot " << shot << "-level.png\n"
                             "drag " << c.dragX << " " << c.dragFromY << " " << c.dragX << " " << c.dragToY << " 120\n"
                             "wait 1 seconds\n"
                             "print Game rotations\n"
                             "print Game state\n"
                             "press \"Undo Button\"\n"
                             "wait 1 seconds\n"
                             "print Game state\n"
                             "press \"Pause Button\"\n"
                             "wait 0.6 realtime\n"
                             "print Pause timeScale\n"
                             "screenshot " << shot << "-pause.png\n"
                             "press \"Resume Button\"\n"
                             "wait 1 realtime\n"
                             "print Pause paused\n"
                             "key F12\n"
                             "wait 2 seconds\n"
                             "screenshot " << shot << "-win.png\n"
                             "wait 2 seconds\n"
                             "screenshot " << shot << "-stats.png\n"
                             "press \"Continue Button\"\n"
                             "wait 10 frames\n"
                             "print Game type\n";
    WindowedRun run = runGame("--data-dir '" + dir.File("data") + "' --seed 5 --size " + std::to_string(c.width) + "x" +
                            std::to_string(c.height) + " --script '" + script + "'",
                        dir.File("out.txt"));
    ASSERT_EQ(run.status, 0) << run.out;

    EXPECT_EQ(printed(run.out, "Game.animations"), std::vector<std::string>{"false"}) << "the start animation has ended";
    EXPECT_EQ(printed(run.out, "Game.rotations"), std::vector<std::string>{"1"}) << run.out;
    auto states = printed(run.out, "Game.state");
    ASSERT_EQ(states.size(), 3u) << run.out;
    SphereState before, turned, undone;
    std::string error;
    ASSERT_TRUE(SphereState::FromJson(states[0], before, &error)) << error;
    ASSERT_TRUE(SphereState::FromJson(states[1], turned, &error)) << error;
    ASSERT_TRUE(SphereState::FromJson(states[2], undone, &error)) << error;
    auto same = [](const SphereSegmentState& a, const SphereSegmentState& b) {
        const auto &p = a.LocalRotation, &q = b.LocalRotation;
        return std::fabs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w) > 0.999f;
    };
    size_t moved = 0;
    for (size_t i = 0; i < before.SegmentStates.size(); ++i) {
        if (!same(before.SegmentStates[i], turned.SegmentStates[i])) ++moved;
        // The tutorial keeps undo for a step of its own.
        EXPECT_TRUE(same(turned.SegmentStates[i], undone.SegmentStates[i])) << "undo is locked in the tutorial's turns";
    }
    EXPECT_GT(moved, 0u) << "the drag turned a ring";
    EXPECT_EQ(printed(run.out, "Pause.timeScale"), std::vector<std::string>{"0"}) << run.out;
    EXPECT_EQ(printed(run.out, "Pause.paused"), std::vector<std::string>{"false"});
    EXPECT_EQ(printed(run.out, "Game.type"), std::vector<std::string>{"2"}) << "continue leads on to the four-colour sphere";

    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const float k = std::min(h / 1280.0f, w / 720.0f);  // screen pixels per layout unit
    const unsigned bg = content::GameSceneValues::BackgroundRgb;
    auto isBg = [&](Pixel p) { return near(p, bg, 3); };
    auto gold = [](Pixel p) { return p[0] > 200 && p[1] > 170 && p[2] < 170; };
    auto coloured = [](Pixel p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60 || p[0] > 200; };

    // The menu: the gold title at the top, the selected first entry framed in gold, no sphere.
    auto menu = loadPng(shot + "-menu.png");
    ASSERT_EQ(menu.width, c.width);
    EXPECT_GT(share(menu, w / 2 - 200 * k, h - 200 * k, w / 2 + 200 * k, h - 140 * k, gold), 0.08) << "title";
    EXPECT_GT(share(menu, w / 2 - 306.5f * k, h / 2 + 240 * k, w / 2 - 301.5f * k, h / 2 + 260 * k, gold), 0.9) << "selected frame";
    EXPECT_GT(share(menu, w / 2 - 50 * k, h / 2 - 50 * k, w / 2 + 50 * k, h / 2 + 50 * k, isBg) +
                  share(menu, w / 2 - 50 * k, h / 2 - 50 * k, w / 2 + 50 * k, h / 2 + 50 * k,
                        [](Pixel p) { return std::max({p[0], p[1], p[2]}) < 90; }),
              0.9)
        << "no sphere behind the menu";

    // A level: the sphere's colours in the middle, the background in the corners.
    auto level = loadPng(shot + "-level.png");
    EXPECT_TRUE(isBg(level.At(2, 2)) && isBg(level.At(c.width - 3, c.height - 3)));
    const float r = std::min(w, h) * 0.2f;
    EXPECT_GT(share(level, w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r, coloured), 0.6) << "the sphere in the middle";

    // The pause menu: the view is veiled (darker than the level), the blue resume button shows.
    auto pause = loadPng(shot + "-pause.png");
    EXPECT_LT(brightness(pause, w / 2 - r, 10, w / 2 + r, 60 * k), brightness(level, w / 2 - r, 10, w / 2 + r, 60 * k) - 5);
    EXPECT_GT(share(pause, w / 2 - 150 * k, h / 2 + 205 * k, w / 2 + 150 * k, h / 2 + 235 * k,
                    [](Pixel p) { return near(p, 0x3B82C4, 40); }),
              0.6)
        << "resume";

    // The win: the sphere glows brighter than in play, and the congratulation is gold.
    auto win = loadPng(shot + "-win.png");
    EXPECT_GT(brightness(win, w / 2 - r * 1.4f, h / 2 - r * 1.4f, w / 2 + r * 1.4f, h / 2 + r * 1.4f),
              brightness(level, w / 2 - r * 1.4f, h / 2 - r * 1.4f, w / 2 + r * 1.4f, h / 2 + r * 1.4f) + 5);
    EXPECT_GT(share(win, w / 2 - 250 * k, h - 280 * k, w / 2 + 250 * k, h - 220 * k, gold), 0.08) << "congratulations";
    // A tutorial's win is not submitted, so no statistics backdrop comes to dim the sphere.
    auto stats = loadPng(shot + "-stats.png");
    EXPECT_GT(brightness(stats, w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r),
              brightness(win, w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r) - 5)
        << "no statistics' backdrop over a tutorial's win";
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameWindowFlow,
                         ::testing::Values(WindowShape{"Portrait", 720, 1280, 500, 560, 820},
                                           WindowShape{"Landscape", 1280, 720, 780, 280, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two steps of the first tutorial as drawn: the words on their plate above the sphere and
// the gold arrows on the sphere where the drag goes, neither covered by the other or by
// a button.
TEST_F(GameWindow, TheFirstTutorialsHintsShowOnTheSphere) {
    const std::string shot = dir.File("hint");
    const std::string script = dir.File("hints.txt");
    std::ofstream(script) << "wait 1 seconds\n"
                             "press \"Start Button\"\n"
                             "wait 1.5 seconds\n"
                             "screenshot " << shot << "-1.png\n"
                             "drag 500 560 500 820 120\n"
                             "wait 1.6 seconds\n"
                             "screenshot " << shot << "-2.png\n";
    WindowedRun run = runGame("--data-dir '" + dir.File("data") + "' --size 720x1280 --script '" + script + "'", dir.File("out.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    auto gold = [](Pixel p) { return near(p, 0xFFE08A, 40); };
    auto letters = [](Pixel p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto plate = [](Pixel p) { return std::max({p[0], p[1], p[2]}) < 40; };
    struct Hint {
        const char* file;
        float x0, y0, x1, y1;  // where the arrows are, screen pixels, y up
    };
    // Up the right half; leftwards along the bottom of the front.
    for (Hint c : {Hint{"-1.png", 470, 450, 530, 720}, Hint{"-2.png", 250, 410, 470, 490}}) {
        SCOPED_TRACE(c.file);
        auto img = loadPng(shot + c.file);
        ASSERT_EQ(img.width, 720);
        EXPECT_GT(share(img, c.x0, c.y0, c.x1, c.y1, gold), 0.08) << "the arrows";
        // The plate: dark around white letters, clear of the pause button above it and of
        // the sphere below.
        EXPECT_GT(share(img, 60, 970, 660, 1090, letters), 0.05) << "the words";
        EXPECT_GT(share(img, 60, 955, 660, 965, plate), 0.9) << "the plate's lower edge";
        EXPECT_GT(share(img, 60, 970, 660, 1090, plate), 0.5);
    }
}

TEST_F(GameWindow, BadCommandLineIsRefusedWithUsage) {
    WindowedRun r = runGame("--sphere nine", dir.File("out.txt"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--sphere takes two, four or eight"), std::string::npos) << r.out;
}

} // namespace
