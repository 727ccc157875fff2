// A picture drawn smaller while it moves, in a real window: each moving frame at the
// smaller size with the items where they belong on the screen, the first still frame at
// full size (so labels are sharp at rest), and after that only what changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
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

namespace {

constexpr int Width = 720, Height = 1280;

TEST(MovingPicture, SmallerWhileTheViewMovesAndWholeAtFullSizeOnceItStops) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    desktop::DesktopBackend window;
    std::string why;
    ASSERT_TRUE(testing_support::OpenPlainWindow(window, Width, Height, &why)) << why;
    std::vector<std::pair<int, int>> sizes;
    window.renderer()->SetMovingScale(0.5f, [&](int w, int h) { sizes.emplace_back(w, h); });

    engine::Engine eng(window);
    engine::Scene& scene = eng.scene();
    scene.BeginLoad();
    auto* cameraObj = scene.CreateObject("Camera");
    cameraObj->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0.1f, 0.1f, 0.2f, 1);
    auto* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
    auto* squareObj = scene.CreateObject("Square", canvasObj);
    auto* r = squareObj->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {80, 80};
    r->setAnchoredPosition({180, 320});
    auto* square = squareObj->AddComponent<engine::Image>();
    square->color = engine::Color(1, 1, 1, 1);
    scene.EndLoad();
    eng.Frame();
    eng.Frame();
    const long long screen = static_cast<long long>(Width) * Height;
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(Width, Height)) << "a still picture at full size";

    // The view turns for three frames: each is drawn at half the size.
    for (int i = 0; i < 3; ++i) {
        cameraObj->transform().Rotate({0, 1, 0}, 2.0f, engine::Space::Self);
        const long long before = window.framesDrawn();
        eng.Frame();
        ASSERT_EQ(window.framesDrawn(), before + 1) << "moving frame " << i;
        EXPECT_EQ(sizes.back(), std::make_pair(Width / 2, Height / 2)) << "moving frame " << i;
        EXPECT_EQ(window.lastPixelsDrawn(), screen / 4) << "moving frame " << i;
    }

    // It stops: the same scene is drawn once more, whole and at full size, then not again.
    long long before = window.framesDrawn();
    eng.Frame();
    ASSERT_EQ(window.framesDrawn(), before + 1) << "the first still frame is drawn again";
    EXPECT_EQ(sizes.back(), std::make_pair(Width, Height));
    EXPECT_EQ(window.lastPixelsDrawn(), screen);
    // The square is where the screen has it: its centre at (540, 960) pixels.
    std::vector<uint8_t> pixels = window.ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(screen) * 4);
    const size_t centre = (static_cast<size_t>(960) * Width + 540) * 4;
    EXPECT_GT(pixels[centre], 240);
    EXPECT_GT(pixels[centre + 2], 240);
    before = window.framesDrawn();
    eng.Frame();
    EXPECT_EQ(window.framesDrawn(), before) << "nothing changed since";

    // At rest a change to an item is drawn only around it again.
    square->color = engine::Color(1, 0.2f, 0.2f, 1);
    before = window.framesDrawn();
    eng.Frame();
    ASSERT_EQ(window.framesDrawn(), before + 1);
    EXPECT_EQ(sizes.back(), std::make_pair(Width, Height));
    EXPECT_LT(window.lastPixelsDrawn(), screen / 10);
}

} // namespace
