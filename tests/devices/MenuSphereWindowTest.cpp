// The menu's turning sphere in a real window: each step of its turn is drawn again only
// within the sphere's own rectangle, shown only there where the window can, and the window
// then looks exactly as if the whole frame had been drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/SoundLoader.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GateFlags.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"
#include "ui/UIMenuSphere.h"

namespace {

struct ScreenBox {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void add(const ScreenBox& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    bool holds(const gldraw::PixelRect& r, float pad) const {
        return r.x >= x0 - pad && r.y >= y0 - pad && r.x + r.width <= x1 + pad && r.y + r.height <= y1 + pad;
    }
};

// Where the shown copy's surfaces lie on the screen (origin bottom left, as GL's pixels).
ScreenBox onScreen(const engine::GameObject& sphere, const engine::Camera& camera) {
    ScreenBox box;
    for (const auto* r : sphere.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = r->bounds();
        const engine::Vector3 lo = b.min(), hi = b.max();
        for (int c = 0; c < 8; ++c) {
            const engine::Vector3 p = camera.WorldToScreenPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
            box.add({p.x, p.y, p.x, p.y});
        }
    }
    return box;
}

struct Case {
    int width, height;
    bool presentInPart;
};

TEST(MenuSphereWindow, EachStepRedrawsOnlyTheSpheresRectangleAndLooksAsIfDrawnWhole) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    for (const Case c : {Case{432, 960, true}, Case{360, 640, true}, Case{1280, 720, true}, Case{432, 960, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.presentInPart ? ", shown in part" : ", swapped whole"));
        testing_support::ScopedPreferences prefs;
        testing_support::TempDirectory temp;
        testsupport::ResetGateFlags();
        GateFlags::InMenu = true;  // as at program start
        desktop::DesktopBackend window;
        std::string why;
        ASSERT_TRUE(testing_support::OpenPlainWindow(window, c.width, c.height, &why, c.presentInPart)) << why;
        const long long screen = static_cast<long long>(c.width) * c.height;
        const std::string shot = temp.File("whole.png");
        std::vector<uint8_t> shown, kept;
        {
            engine::Engine eng(window);
            eng.scene().BeginLoad();
            content::GameScene game = content::BuildGameScene(eng.scene(), {});
            eng.scene().EndLoad();
            game.soundLoader->Finish();
            UIMenuSphere* turner = game.menuSphere;
            ASSERT_NE(turner, nullptr);
            // The window runs on the real clock: frames until three steps have come in a row,
            // each after a frame that drew nothing and with no other drawn frame between (the
            // menu's panels have opened and rest, and the picture of the step before is kept).
            int steps = 0, frames = 0;
            bool rested = false, afterStep = false;
            while (steps < 3 && frames++ < 200000) {
                const float angle = turner->Angle();
                const int level = turner->ShownLevel();
                const ScreenBox before = level >= 0 ? onScreen(*turner->Spheres[static_cast<size_t>(level)], *game.camera) : ScreenBox{};
                const long long drawn = window.framesDrawn(), inPart = window.framesShownInPart();
                eng.Frame();
                const bool drew = window.framesDrawn() != drawn;
                const bool step = turner->Angle() != angle && level >= 0 && turner->ShownLevel() == level;
                if (step && rested && afterStep) {
                    ++steps;
                    SCOPED_TRACE("step " + std::to_string(steps));
                    ASSERT_TRUE(drew);
                    const std::vector<gldraw::PixelRect> rects = window.renderer()->lastDrawnRects();
                    ASSERT_FALSE(rects.empty()) << "the step was drawn whole";
                    EXPECT_LT(window.lastPixelsDrawn(), screen * 3 / 4);
                    // Within where the sphere stood and stands now.
                    ScreenBox box = onScreen(*turner->Spheres[static_cast<size_t>(level)], *game.camera);
                    box.add(before);
                    for (const gldraw::PixelRect& r : rects)
                        EXPECT_TRUE(box.holds(r, 4.0f)) << r.x << "," << r.y << " " << r.width << "x" << r.height << " outside "
                                                        << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1;
                    EXPECT_EQ(window.framesShownInPart(), inPart + (c.presentInPart && window.showsInPart() ? 1 : 0));
                } else if (drew && !(step && rested)) {
                    steps = 0;  // something else was drawn: start again
                }
                if (drew) afterStep = step && rested;
                rested = !drew;
            }
            ASSERT_EQ(steps, 3) << "the sphere did not step three times in a row after a rest in " << frames << " frames";
            // Held where it is, then drawn whole for the screenshot.
            turner->Turning = false;
            kept = window.ReadPixels();
            shown = window.ReadWindowPixels();
            window.RequestScreenshot(shot);
            eng.Frame();
            ASSERT_TRUE(window.lastScreenshotOk());
            EXPECT_EQ(window.lastPixelsDrawn(), screen);
            eng.Shutdown();
        }
        testsupport::DecodedPng whole;
        ASSERT_TRUE(testsupport::ReadPngFile(shot, whole, &why)) << why;
        ASSERT_EQ(whole.width, c.width);
        ASSERT_EQ(whole.height, c.height);
        ASSERT_EQ(kept.size(), static_cast<size_t>(screen) * 4);
        ASSERT_EQ(shown.size(), static_cast<size_t>(screen) * 4);
        int keptDiffer = 0, shownDiffer = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t at = (static_cast<size_t>(c.height - 1 - y) * c.width + x) * 4;
                const auto q = whole.At(x, y);
                keptDiffer += kept[at] != q[0] || kept[at + 1] != q[1] || kept[at + 2] != q[2];
                shownDiffer += shown[at] != q[0] || shown[at + 1] != q[1] || shown[at + 2] != q[2];
            }
        EXPECT_EQ(keptDiffer, 0) << "pixels where the picture drawn in steps differs from the one drawn whole";
        EXPECT_EQ(shownDiffer, 0) << "pixels where the window shows other than the picture drawn whole";
    }
    testsupport::ResetGateFlags();
    GateFlags::InMenu = true;
}

} // namespace
