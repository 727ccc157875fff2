// A screen that changes size under a laid-out canvas: every rectangle keeps its anchored
// place on the new screen, whether it is shown, hidden, nested, stretched or half-way
// through a panel's opening, and a tap finds it there.
#include <gtest/gtest.h>

#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/UIRaycaster.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

class ScreenLayoutTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        scene().CreateObject("Events")->AddComponent<engine::EventSystem>();
        auto* canvasObj = scene().CreateObject("Canvas");
        canvas = canvasObj->AddComponent<engine::Canvas>();
        // Lengths below are in units of this 720 x 1280 reference; scaleFactor turns them into
        // pixels.
        canvas->referenceWidth = 720.0f;
        canvas->referenceHeight = 1280.0f;
    }

    // With both anchors at one point, sizeDelta is the size itself and position is the offset of
    // the rectangle's centre from that point. The position is set last because it is measured from
    // the anchors.
    RectTransform* Rect(const char* name, engine::GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
        auto* o = scene().CreateObject(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = size;
        r->setAnchoredPosition(position);
        return r;
    }

    // Screen pixels, lower left and upper right corners.
    static std::pair<Vector2, Vector2> Span(const RectTransform& r) {
        auto c = r.ScreenCorners();
        return {c[0], c[2]};
    }

    engine::Canvas* canvas = nullptr;
};

TEST_F(ScreenLayoutTest, RectanglesKeepTheirAnchoredPlaceOnEveryNewSize) {
    engine::GameObject* root = &canvas->gameObject();
    RectTransform* topLeft = Rect("Top Left", root, {0, 1}, {90, -90}, {100, 100});
    RectTransform* bottomRight = Rect("Bottom Right", root, {1, 0}, {-90, 110}, {100, 100});
    RectTransform* hidden = Rect("Hidden", root, {1, 1}, {-80, -80}, {100, 100});
    hidden->gameObject().SetActive(false);
    RectTransform* band = Rect("Band", root, {0, 0}, {0, 60}, {0, 120});
    // Full width comes from the anchors, 0 to 1, with a sizeDelta of 0 across. Moving anchorMax
    // also moves the point the position counts from, so the position is given again.
    band->anchorMax = {1, 0};
    band->setAnchoredPosition({0, 60});
    RectTransform* inBand = Rect("In Band", &band->gameObject(), {1, 0.5f}, {-70, 0}, {100, 100});
    Frames(1);

    struct Case {
        int width, height;
    };
    // The sizes follow one another on the same canvas and end on the reference size, so each
    // layout starts from the one before and not from a fresh scene.
    for (Case c : {Case{1280, 720}, Case{2532, 1170}, Case{360, 640}, Case{1170, 2280}, Case{720, 1280}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        backend.SetScreenSize(c.width, c.height);
        Frames(1);
        // Read after the frame, which has laid the canvas out for the new size. An edge is the
        // centre offset plus or minus half of 100, in units, times s: left 90 - 50 = 40, right -90
        // + 50 = -40.
        const float s = canvas->scaleFactor(), w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(topLeft->anchoredPosition().x, 90.0f, 0.01f);
        EXPECT_NEAR(topLeft->anchoredPosition().y, -90.0f, 0.01f);
        EXPECT_NEAR(Span(*topLeft).first.x, 40 * s, 0.01f);
        EXPECT_NEAR(Span(*topLeft).second.y, h - 40 * s, 0.01f);
        EXPECT_NEAR(Span(*bottomRight).second.x, w - 40 * s, 0.01f);
        EXPECT_NEAR(Span(*bottomRight).first.y, 60 * s, 0.01f);
        EXPECT_NEAR(Span(*band).first.x, 0.0f, 0.01f);
        EXPECT_NEAR(Span(*band).second.x, w, 0.01f);
        EXPECT_NEAR(Span(*inBand).second.x, w - 20 * s, 0.01f);
        // Laid out while hidden: it shows where it belongs.
        hidden->gameObject().SetActive(true);
        EXPECT_NEAR(Span(*hidden).second.x, w - 30 * s, 0.01f);
        EXPECT_NEAR(Span(*hidden).second.y, h - 30 * s, 0.01f);
        // Hidden again, so the next size too is laid out while it is inactive.
        hidden->gameObject().SetActive(false);
    }
}

TEST_F(ScreenLayoutTest, APanelTurnedMidOpeningEndsOnItsNewPlaceAndTakesTheTap) {
    // Built on a screen that changed before any frame ran.
    backend.SetScreenSize(432, 960);
    RectTransform* still = Rect("Still", &canvas->gameObject(), {0, 1}, {90, -90}, {100, 100});
    RectTransform* panel = Rect("Panel", &canvas->gameObject(), {1, 1}, {-100, -100}, {160, 160});
    panel->gameObject().AddComponent<engine::Image>();
    int clicks = 0;
    panel->gameObject().AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    auto* tween = panel->gameObject().AddComponent<engine::PanelTween>();
    tween->animationDuration = 0.5f;
    tween->movement.enabled = true;
    // The open end is where the panel stands, (-100, -100), and closed is 300 units to the right
    // of it, at (200, -100).
    tween->movement.relative = true;
    tween->movement.closed = {300, 0};  // slides in from the right edge
    Frames(1);
    tween->toggle();
    // 0.2 s of 0.5 s, so the screen changes with the panel still moving; the 40 frames afterwards
    // are more than the 15 left.
    Frames(10);
    ASSERT_TRUE(tween->isPlaying());
    backend.SetScreenSize(1280, 720);
    Frames(40);
    ASSERT_FALSE(tween->isPlaying());
    const float s = canvas->scaleFactor();
    // Right edge in units: -100 + 80 = -20 from the right side of the new screen.
    EXPECT_NEAR(Span(*panel).second.x, 1280 - 20 * s, 0.01f);
    EXPECT_NEAR(Span(*panel).second.y, 720 - 20 * s, 0.01f);
    EXPECT_NEAR(Span(*still).first.x, 40 * s, 0.01f);
    EXPECT_NEAR(Span(*still).second.y, 720 - 40 * s, 0.01f);
    const Vector2 centre = panel->ScreenCenter();
    backend.PointerDown(0, centre);
    Frames(1);
    // Down and up go in separate frames, so that the press is seen before the release.
    backend.PointerUp(0, centre);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

} // namespace
