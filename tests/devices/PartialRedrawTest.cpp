// A frame in which only a few flat items changed is drawn again only where they are, in a
// real window, and looks exactly as if it had been drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "tests/support/BandedBall.h"
#include "tests/support/PlainWindow.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/Mesh.h"
#include "platform/engine/physics/MeshRenderer.h"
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

// Pixels where the window's picture (read bottom row first) and a screenshot differ.
int differingPixels(const std::vector<uint8_t>& window, const testsupport::DecodedPng& shot) {
    int differing = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const uint8_t* p = &window[(static_cast<size_t>(Height - 1 - y) * Width + x) * 4];
            const auto q = shot.At(x, y);
            differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return differing;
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
    EXPECT_EQ(differingPixels(partial, whole), 0) << "pixels where the partly redrawn picture differs from the whole one";
}

// A menu entry's glow breathing over a still sphere, behind an opaque plate: the picture
// beneath the glow is kept aside once, so each step puts it back and draws only the glow and
// what lies over it, only around the plate; when the sphere turns a step the kept picture
// gives way to the new one.
TEST(PartialRedraw, AGlowStepOverStillMeshesDrawsOnlyTheGlowAndWhatLiesOverIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    testing_support::TempDirectory temp;
    desktop::DesktopBackend window;
    std::string why;
    ASSERT_TRUE(testing_support::OpenPlainWindow(window, Width, Height, &why)) << why;
    const std::string shot = temp.File("whole.png");
    const float GlowWidth = 640, GlowHeight = 190;
    std::vector<uint8_t> partial;
    {
        engine::Engine eng(window);
        engine::Scene& scene = eng.scene();
        scene.BeginLoad();
        auto* camera = scene.CreateObject("Camera");
        camera->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.1f, 0.1f, 0.2f, 1);
        camera->transform().setPosition({0.0f, 0.0f, -4.0f});
        auto* sphere = scene.CreateObject("Sphere");
        auto* renderer = sphere->AddComponent<engine::MeshRenderer>();
        renderer->mesh = testing_support::BandedBall(1.2f, 16, 32);
        renderer->material = std::make_shared<engine::Material>(engine::Color(0.9f, 0.5f, 0.2f, 1));
        auto* canvasObj = scene.CreateObject("Canvas");
        canvasObj->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
        auto* glowObj = scene.CreateObject("Glow", canvasObj);
        place(glowObj, 0, -100, GlowWidth, GlowHeight);
        auto* glow = glowObj->AddComponent<engine::Image>();
        glow->color = engine::Color(1.0f, 0.85f, 0.4f, 0.15f);
        // The gold frame of the chosen entry, a plain opaque rectangle, then the entry's card
        // and its name: all over the glow, none over all of it.
        auto* frameObj = scene.CreateObject("Frame", canvasObj);
        place(frameObj, 0, -100, 616, 166);
        frameObj->AddComponent<engine::Image>()->color = engine::Color(1.0f, 0.85f, 0.4f, 1.0f);
        auto* cardObj = scene.CreateObject("Card", canvasObj);
        place(cardObj, 0, -100, 600, 150);
        auto* card = cardObj->AddComponent<engine::Image>();
        card->icon = engine::Icon::Card;
        card->color = engine::Color(0.16f, 0.2f, 0.28f, 1.0f);
        auto* labelObj = scene.CreateObject("Label", canvasObj);
        place(labelObj, 0, -100, 400, 60);
        auto* label = labelObj->AddComponent<engine::Text>();
        label->text = "Eight colours";
        label->fontSize = 40;
        label->alignment = engine::TextAnchor::MiddleCenter;
        label->color = engine::Color(1, 1, 1, 1);
        scene.EndLoad();
        eng.Frame();
        eng.Frame();
        glow->color.a = 0.2f;
        eng.Frame();  // drawn whole, into the picture kept from then on

        gldraw::Renderer& drawing = *window.renderer();
        drawing.SetProfiling(true);
        const long long screen = static_cast<long long>(Width) * Height;
        const long long glowArea = static_cast<long long>(GlowWidth) * GlowHeight;
        // The glow breathes; halfway the sphere turns a step, then the glow goes on.
        const float alphas[] = {0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.4f, 0.35f, 0.3f, 0.25f};
        int inPart = 0, withoutMeshes = 0;
        for (int i = 0; i < 9; ++i) {
            if (i == 4) {
                sphere->transform().Rotate({0.0f, 2.0f, 0.0f});
                eng.Frame();
            }
            glow->color.a = alphas[i];
            const long long before = window.framesDrawn();
            const double meshTime = drawing.profile().cpu(gldraw::FrameProfile::Meshes);
            eng.Frame();
            ASSERT_EQ(window.framesDrawn(), before + 1) << "step " << i;
            // A whole frame is never wrong, and a busy X server can ask for one; most steps
            // must be drawn only around the plate.
            if (window.lastPixelsDrawn() >= screen / 10) continue;
            ++inPart;
            EXPECT_LT(window.lastPixelsDrawn(), glowArea * 2 / 5) << "step " << i << ": the frame's middle is left alone";
            // The first step over a picture keeps what lies beneath aside; the others put it back.
            withoutMeshes += drawing.profile().cpu(gldraw::FrameProfile::Meshes) == meshTime;
        }
        EXPECT_GE(inPart, 7) << "of 9 steps drawn only around the plate";
        EXPECT_GE(withoutMeshes, 5) << "steps that drew no meshes again";
        drawing.SetProfiling(false);
        partial = window.ReadPixels();
        ASSERT_EQ(partial.size(), static_cast<size_t>(screen) * 4);

        window.RequestScreenshot(shot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        EXPECT_EQ(window.lastPixelsDrawn(), screen);
    }
    testsupport::DecodedPng whole;
    ASSERT_TRUE(testsupport::ReadPngFile(shot, whole, &why)) << why;
    ASSERT_EQ(whole.width, Width);
    ASSERT_EQ(whole.height, Height);
    EXPECT_EQ(differingPixels(partial, whole), 0) << "pixels where the picture drawn step by step differs from the whole one";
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
