// A frame in which only a few flat items changed is drawn again only where they are, in a
// real window, and looks exactly as if it had been drawn whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "tests/support/PlainWindow.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int Width = 720, Height = 1280;

engine::RectTransform* place(engine::GameObject* o, float x, float y, float w, float h) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {w, h};
    r->setAnchoredPosition({x, y});
    return r;
}

TEST(PartialRedraw, AGlowStepRedrawsOnlyItsPlaceAndMatchesAWholeRedraw) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    testing_support::TempDirectory temp;
    desktop::DesktopBackend window;
    std::string why;
    ASSERT_TRUE(testing_support::OpenPlainWindow(window, Width, Height, &why)) << why;
    const std::string shot = temp.File("whole.png");
    std::vector<uint8_t> partial;
    {
        engine::Engine eng(window);
        engine::Scene& scene = eng.scene();
        scene.BeginLoad();
        scene.CreateObject("Camera")->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.1f, 0.1f, 0.2f, 1);
        auto* canvasObj = scene.CreateObject("Canvas");
        canvasObj->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
        // A translucent backdrop over everything, a round button with a soft glow over it
        // (smoothed edges that blend with what lies beneath), an icon and a label on top.
        auto* backdrop = scene.CreateObject("Backdrop", canvasObj);
        place(backdrop, 0, 0, 2000, 2000);
        backdrop->AddComponent<engine::Image>()->color = engine::Color(0.3f, 0.5f, 0.4f, 0.6f);
        auto* button = scene.CreateObject("Button", canvasObj);
        place(button, 0, -200, 300, 120);
        button->AddComponent<engine::Image>()->color = engine::Color(0.9f, 0.8f, 0.2f, 1.0f);
        auto* glowObj = scene.CreateObject("Glow", canvasObj);
        place(glowObj, 0.3f, -200.6f, 330.5f, 150.25f);
        auto* glow = glowObj->AddComponent<engine::Image>();
        glow->icon = engine::Icon::Circle;
        glow->color = engine::Color(1, 1, 1, 0.2f);
        auto* iconObj = scene.CreateObject("Icon", canvasObj);
        place(iconObj, 200, 300, 90, 90);
        auto* icon = iconObj->AddComponent<engine::Image>();
        icon->icon = engine::Icon::Play;
        icon->color = engine::Color(1, 1, 1, 1);
        auto* labelObj = scene.CreateObject("Label", canvasObj);
        place(labelObj, 0, -200, 280, 60);
        auto* label = labelObj->AddComponent<engine::Text>();
        label->text = "Loading";
        label->fontSize = 36;
        label->alignment = engine::TextAnchor::MiddleCenter;
        label->color = engine::Color(0, 0, 0, 1);
        scene.EndLoad();
        eng.Frame();
        eng.Frame();
        // The first change after the start is drawn whole, into the picture kept from then on.
        glow->color.a = 0.3f;
        eng.Frame();
        EXPECT_EQ(window.lastPixelsDrawn(), static_cast<long long>(Width) * Height);
        const std::vector<uint8_t> first = window.ReadPixels();

        // The glow breathes and the label gains its dots: each such frame is drawn again
        // only around them.
        const long long screen = static_cast<long long>(Width) * Height;
        const float alphas[] = {0.35f, 0.5f, 0.65f, 0.8f, 0.5f, 0.23f};
        int partialSteps = 0;
        for (int i = 0; i < 6; ++i) {
            glow->color.a = alphas[i];
            if (i % 2) label->text += ".";
            const long long before = window.framesDrawn();
            eng.Frame();
            ASSERT_EQ(window.framesDrawn(), before + 1) << "step " << i;
            EXPECT_GT(window.lastPixelsDrawn(), 0) << "step " << i;
            // A whole frame is never wrong, and a busy X server can ask for one (uncovering the
            // window late); most steps must still be drawn only around what changed.
            if (window.lastPixelsDrawn() < screen / 10) ++partialSteps;
        }
        EXPECT_GE(partialSteps, 4) << "of 6 steps drawn only around the glow and the label";
        partial = window.ReadPixels();
        ASSERT_EQ(partial.size(), static_cast<size_t>(screen) * 4);
        EXPECT_NE(partial, first) << "the glow and the label changed the picture";

        // A screenshot draws the frame whole.
        window.RequestScreenshot(shot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        EXPECT_EQ(window.lastPixelsDrawn(), screen);
    }
    testsupport::DecodedPng whole;
    ASSERT_TRUE(testsupport::ReadPngFile(shot, whole, &why)) << why;
    ASSERT_EQ(whole.width, Width);
    ASSERT_EQ(whole.height, Height);
    int differing = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const uint8_t* p = &partial[(static_cast<size_t>(Height - 1 - y) * Width + x) * 4];
            const auto q = whole.At(x, y);
            differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    EXPECT_EQ(differing, 0) << "pixels where the partly redrawn picture differs from the whole one";
}

// Whatever moves the meshes or the camera is drawn whole, as before.
TEST(PartialRedraw, ACameraThatMovesDrawsTheWholeFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options options;
    options.width = 360;
    options.height = 640;
    options.sound = false;
    options.ignoreOtherWindows = true;  // other tests' windows come and go over it
    std::string why;
    ASSERT_TRUE(window.Open(options, &why)) << why;
    engine::Engine eng(window);
    engine::Scene& scene = eng.scene();
    scene.BeginLoad();
    auto* cam = scene.CreateObject("Camera");
    cam->AddComponent<engine::Camera>();
    auto* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
    auto* glowObj = scene.CreateObject("Glow", canvasObj);
    place(glowObj, 0, 0, 100, 100);
    auto* glow = glowObj->AddComponent<engine::Image>();
    scene.EndLoad();
    eng.Frame();
    eng.Frame();
    glow->color.a = 0.5f;
    cam->transform().setPosition({0.0f, 0.0f, -3.0f});
    const long long before = window.framesDrawn();
    eng.Frame();
    ASSERT_EQ(window.framesDrawn(), before + 1);
    EXPECT_EQ(window.lastPixelsDrawn(), 360LL * 640);
}

} // namespace
