// The renderer's vector icons drawn in a real window: a solid one is one clean shape, with
// no seam of darker pixels running through it (the speaker's cone was once two triangles).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"

namespace {

// Draws three solid white icons in a column on black, saves the frame as a PNG and scans each
// icon's pixels row by row. The test fails if a pixel is clearly darker than lit pixels on both
// sides of it, or if an icon has hardly any lit pixels. Without a display it is skipped.
TEST(IconDrawing, IconsHaveNoDarkLineThroughThem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    testing_support::TempDirectory temp;
    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options options;
    options.width = 720;
    options.height = 1280;
    options.sound = false;
    options.ignoreOtherWindows = true;  // other tests' windows come and go over it
    std::string why;
    ASSERT_TRUE(window.Open(options, &why)) << why;
    // Shapes with no gap of their own, so any dark run between lit pixels is a flaw.
    const engine::Icon icons[] = {engine::Icon::Sound, engine::Icon::Play, engine::Icon::Circle};
    const std::string shot = temp.File("icons.png");
    {
        engine::Engine eng(window);
        engine::Scene& scene = eng.scene();
        scene.BeginLoad();
        // Black behind pure white icons gives the scan its full contrast: channel sums run from 0
        // to 765.
        scene.CreateObject("Camera")->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0, 0, 0, 1);
        auto* canvasObj = scene.CreateObject("Canvas");
        // Same as the window's height, so the scan below can take canvas units as pixels.
        canvasObj->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
        for (size_t i = 0; i < std::size(icons); ++i) {
            auto* o = scene.CreateObject("Icon " + std::to_string(i), canvasObj);
            auto* r = o->AddComponent<engine::RectTransform>();
            r->anchorMin = r->anchorMax = {0.5f, 0.0f};
            r->pivot = {0.5f, 0.5f};
            r->sizeDelta = {160, 160};
            r->setAnchoredPosition({0, 120.0f + 200.0f * static_cast<float>(i)});
            auto* img = o->AddComponent<engine::Image>();
            img->icon = icons[i];
            img->color = engine::Color(1, 1, 1, 1);
        }
        scene.EndLoad();
        eng.Frame();
        // The request comes before the frame that fulfils it, so the result is checked only after
        // that frame.
        window.RequestScreenshot(shot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
    }
    testsupport::DecodedPng img;
    ASSERT_TRUE(testsupport::ReadPngFile(shot, img, &why)) << why;
    ASSERT_EQ(img.height, 1280);
    auto light = [&](int x, int y) {
        auto p = img.At(x, y);
        return p[0] + p[1] + p[2];
    };
    for (size_t i = 0; i < std::size(icons); ++i) {
        SCOPED_TRACE(std::string(engine::IconName(icons[i])));
        // Anchors count up from the bottom edge, image rows down from the top: icon 0 is centred
        // on row 1159, icon 2 on row 759.
        const int cy = 1279 - (120 + 200 * static_cast<int>(i));  // rows from the top
        int dips = 0, lit = 0;
        for (int y = cy - 80; y < cy + 80; ++y)
            for (int x = 282; x < 438; ++x) {
                const int here = light(x, y);
                lit += here > 600;
                // Taking the brighter of two neighbours on each side finds seams up to three
                // pixels wide. At the icon's outer edge one side is dark, so the smoothed outline
                // doesn't count. Between neighbours of 765, a sum of 700 is a dip and 730 is not.
                const int left = std::max(light(x - 1, y), light(x - 2, y)), right = std::max(light(x + 1, y), light(x + 2, y));
                dips += left > 600 && right > 600 && here < std::min(left, right) - 40;
            }
        // Without this, a blank picture would pass with no dips.
        EXPECT_GT(lit, 500) << "the icon is drawn";
        EXPECT_EQ(dips, 0) << "a line runs through the icon";
    }
}

} // namespace
