// The work the renderer leaves out (triangles turned away from the eye, blending and edge
// shading inside meshes' outlines and inside opaque cards) changes no pixel: a real window
// draws the same scene with and without it and the pictures are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/DesktopBackend.h"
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
#include "tests/support/BandedBall.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int Width = 360, Height = 640;

engine::Image* card(engine::GameObject* canvas, const char* name, float x, float y, float w, float h, engine::Color c) {
    auto* o = canvas->scene().CreateObject(name, canvas);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {w, h};
    r->setAnchoredPosition({x, y});
    auto* image = o->AddComponent<engine::Image>();
    image->icon = engine::Icon::Card;
    image->color = c;
    return image;
}

TEST(DrawingShortcuts, LeaveOutOnlyWorkThatChangesNoPixel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    testing_support::TempDirectory temp;
    desktop::DesktopBackend window;
    std::string why;
    ASSERT_TRUE(testing_support::OpenPlainWindow(window, Width, Height, &why)) << why;
    const std::string with = temp.File("with.png"), without = temp.File("without.png");
    gldraw::Renderer::Work on, off;
    long long opaque = 0, seeThrough = 0;
    {
        engine::Engine eng(window);
        engine::Scene& scene = eng.scene();
        scene.BeginLoad();
        auto* cameraObj = scene.CreateObject("Camera");
        cameraObj->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.1f, 0.1f, 0.2f, 1);
        cameraObj->transform().setPosition({0.0f, 0.3f, -4.0f});
        // A ball, a smaller one half sunk in it (their outlines cross over each other's
        // faces), and a see-through one in front.
        struct Ball {
            engine::Vector3 at;
            float radius;
            engine::Color color;
            bool transparent;
        };
        for (const Ball& b : {Ball{{0, 0, 0}, 1.0f, engine::Color(0.9f, 0.5f, 0.2f, 1), false},
                              Ball{{0.7f, 0.5f, -0.6f}, 0.45f, engine::Color(0.2f, 0.6f, 0.9f, 1), false},
                              Ball{{-0.5f, -0.6f, -1.2f}, 0.3f, engine::Color(1, 1, 1, 0.5f), true}}) {
            auto* o = scene.CreateObject("Ball");
            o->transform().setPosition(b.at);
            auto* r = o->AddComponent<engine::MeshRenderer>();
            r->mesh = testing_support::BandedBall(b.radius, 16, 32);
            r->material = std::make_shared<engine::Material>(b.color);
            r->transparent = b.transparent;
            (b.transparent ? seeThrough : opaque) += static_cast<long long>(r->mesh->triangleCount());
        }
        auto* canvasObj = scene.CreateObject("Canvas");
        canvasObj->AddComponent<engine::Canvas>()->referenceHeight = static_cast<float>(Height);
        // An opaque card over the balls, a see-through one and one too small for a face.
        card(canvasObj, "Card", 0, -200, 300, 120, engine::Color(0.3f, 0.4f, 0.8f, 1));
        card(canvasObj, "Veiled card", 0, 220, 260, 100, engine::Color(0.8f, 0.8f, 0.3f, 0.7f));
        card(canvasObj, "Small card", 120, 60, 40, 14, engine::Color(0.9f, 0.9f, 0.9f, 1));
        scene.EndLoad();
        eng.Frame();
        window.RequestScreenshot(with);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        on = window.renderer()->lastWork();
        window.renderer()->SetShortcuts(false);
        window.RequestScreenshot(without);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        off = window.renderer()->lastWork();
    }
    // Turned-away triangles stay behind, and those well inside the outlines skip the fade.
    EXPECT_EQ(off.opaqueTriangles, opaque);
    EXPECT_EQ(off.fadedTriangles, opaque);
    EXPECT_LT(on.opaqueTriangles, opaque * 6 / 10);
    EXPECT_GT(on.opaqueTriangles - on.fadedTriangles, on.opaqueTriangles / 5) << "drawn without the fade";
    EXPECT_EQ(on.triangles - on.opaqueTriangles, seeThrough) << "see-through triangles all go, both sides";
    EXPECT_EQ(off.triangles - off.opaqueTriangles, seeThrough);
    EXPECT_EQ(on.cardFaces, 1) << "only the opaque card large enough has a face of its own";
    EXPECT_EQ(off.cardFaces, 0);

    testsupport::DecodedPng a, b;
    ASSERT_TRUE(testsupport::ReadPngFile(with, a, &why)) << why;
    ASSERT_TRUE(testsupport::ReadPngFile(without, b, &why)) << why;
    ASSERT_EQ(a.width, Width);
    ASSERT_EQ(b.width, Width);
    ASSERT_EQ(a.height, Height);
    ASSERT_EQ(b.height, Height);
    // A card's face takes its texture coordinates from the corners of its own cells: now and
    // then one rounds a step the other way, one level in 255, where no eye can tell.
    int differing = 0, most = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(static_cast<int>(p[k]) - static_cast<int>(q[k])));
            differing += d > 0;
            most = std::max(most, d);
        }
    EXPECT_LE(most, 1) << "the largest difference of a channel";
    EXPECT_LE(differing, Width * Height / 1000) << "pixels that differ at all";
}

} // namespace
