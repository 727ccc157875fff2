/*
 * Exercises events and widgets by building small canvases in code, feeding pointer input to the
 * backend and reading back layout, hits and clicks. The widget tests share a fixture with a canvas
 * and an event system on a 720 x 1280 screen, y counted upwards from the bottom left. Its helpers
 * place rectangles by their screen centre and turn a press and a release into two frames. Pointer
 * input and screen size are set on the backend first, and a frame is run before the result is
 * read.
 */
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/scene/Event.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/engine/widgets/UIRaycaster.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Vector2;

TEST(EventTest, HandlersAddedOrRemovedWhileRunningWaitForTheNextInvoke) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    engine::ListenerId second;
    ev.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Removal counts at once: second has not had its turn yet and is skipped in this same
        // Invoke. The listener added on the next line is not run in it either, so only "first 1"
        // is recorded.
        ev.RemoveListener(second);
        ev.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    // The first handler holds this identifier by reference, so it must be assigned before Invoke
    // runs.
    second = ev.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    ev.RemoveAllListeners();
    ev.Invoke(2);
    EXPECT_TRUE(calls.empty());
}

// An owner is just an address used as a tag: two distinct ints are enough to tell the handlers
// apart.
TEST(EventTest, RemoveListenersByOwner) {
    engine::Event<> ev;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    ev.AddListener([&] { ++a; }, &ownerA);
    ev.AddListener([&] { ++b; }, &ownerB);
    ev.RemoveListeners(&ownerA);
    ev.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

class WidgetTest : public EngineTest {
protected:
    WidgetTest() {
        canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        eng.Frame();
    }
    // A 200 x 100 rectangle whose centre is at the given screen point (canvas scale 1).
    engine::GameObject* Rect(const std::string& name, Vector2 screenCenter, engine::GameObject* parent = nullptr) {
        auto* o = scene().CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {200, 100};
        // Local positions count from the parent's centre, so that centre is taken off: {200, 200}
        // on the canvas becomes (-160, -440). A parent passed in must have a RectTransform. With
        // another canvas scale the differences would no longer be screen pixels.
        Vector2 origin = parent ? parent->GetComponent<engine::RectTransform>()->ScreenCenter() : Vector2{360, 640};
        rt->setLocalPosition({screenCenter.x - origin.x, screenCenter.y - origin.y, 0});
        return o;
    }
    // The Image gives the button a graphic that a raycast can hit. The handler keeps the pointer
    // to the counter, so the counter must live as long as clicks can arrive.
    engine::Button* MakeButton(const std::string& name, Vector2 at, int* clicks) {
        auto* o = Rect(name, at);
        o->AddComponent<engine::Image>();
        auto* b = o->AddComponent<engine::Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // A frame runs after each half, so press and release are handled one after the other. The two
    // points may differ, to let go somewhere else.
    void Tap(Vector2 p, Vector2 upAt) {
        backend.PointerDown(0, p);
        eng.Frame();
        backend.PointerUp(0, upAt);
        eng.Frame();
    }
    engine::GameObject* canvas;
};

TEST_F(WidgetTest, ToggleSetSilentlyWithDetachedHandlers) {
    auto* t = Rect("Switch", {100, 100})->AddComponent<engine::Toggle>();
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });

    // Detach takes the handlers out, so the change to true finds nobody to tell. Attach puts them
    // back, which the single false recorded below confirms.
    auto h = t->onValueChanged.Detach();
    t->setIsOn(true);
    t->onValueChanged.Attach(std::move(h));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(seen.empty());

    t->setIsOn(false);
    t->setIsOn(false);  // no change, no report
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

// Only the first Click counts. Each later one is blocked by a single cause, the previous one being
// undone first: the button's own flag, its inactive object, then a group on its parent canvas.
TEST_F(WidgetTest, ClickRunsHandlersOnlyWhenInteractableAndActive) {
    int clicks = 0;
    engine::Button* b = MakeButton("Play", {360, 640}, &clicks);
    b->Click();
    b->interactable = false;
    b->Click();
    b->interactable = true;
    b->gameObject().SetActive(false);
    b->Click();
    b->gameObject().SetActive(true);
    canvas->AddComponent<engine::CanvasGroup>()->interactable = false;
    b->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, RectTransformLaysOutInItsParent) {
    auto* o = scene().CreateObject("Bar", canvas);
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Stretched across the bottom of the screen, 80 units high, its pivot at the bottom.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, 80};
    rt->setAnchoredPosition({0, 0});
    // Anchors 0 to 1 span the full 720 across and sizeDelta.x adds 0; the vertical anchors
    // coincide, so the height is sizeDelta.y alone. The pivot sits on the bottom edge, 640 below
    // the canvas centre, hence local y = -640.
    EXPECT_EQ(rt->size(), Vector2(720, 80));
    EXPECT_EQ(o->transform().localPosition(), engine::Vector3(0, -640, 0)) << "local position is the transform's";
    auto c = rt->ScreenCorners();
    EXPECT_EQ(c[0], Vector2(0, 0));
    EXPECT_EQ(c[2], Vector2(720, 80));
    // 40 above the anchor at -640, so the anchored position follows from the local one.
    rt->setLocalPosition({0, -600, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 40));
}

TEST_F(WidgetTest, CanvasWithReferenceHeightScalesToTheScreen) {
    canvas->GetComponent<engine::Canvas>()->referenceHeight = 640;  // the 1280-pixel screen doubles it
    auto* o = Rect("Box", {360, 640});
    auto* rt = o->GetComponent<engine::RectTransform>();
    // At scale 2 the 50 units become 100 pixels, 360 + 100 = 460. The half size of 100 x 50
    // becomes 200 x 100, which puts the top right corner at (660, 740).
    rt->setLocalPosition({50, 0, 0});
    EXPECT_EQ(rt->ScreenCenter(), Vector2(460, 640));
    EXPECT_EQ(rt->ScreenCorners()[2], Vector2(660, 740));
}

TEST_F(WidgetTest, CanvasWithAReferenceWidthTooScalesByTheSideThatFitsLess) {
    auto* c = canvas->GetComponent<engine::Canvas>();
    c->referenceHeight = 1280;
    c->referenceWidth = 720;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1.0f);  // the 720 x 1280 screen is the reference
    // The ratios are 432 / 720 = 0.6 and 960 / 1280 = 0.75. The smaller one wins, so the whole
    // reference area still fits.
    backend.SetScreenSize(432, 960);          // narrower: the width decides
    eng.Frame();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.6f);
    EXPECT_FLOAT_EQ(c->size().x, 720.0f);
    // Now 1280 / 720 is about 1.78 and 720 / 1280 = 0.5625, so the height gives the smaller ratio.
    backend.SetScreenSize(1280, 720);  // landscape: the height decides
    eng.Frame();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5625f);
    EXPECT_FLOAT_EQ(c->size().y, 1280.0f);
}

struct HitCase {
    const char* what;
    Vector2 point;
    const char* expected;  // object under the point, or "" for none
};

class HitTest : public WidgetTest, public ::testing::WithParamInterface<HitCase> {};

// Back covers x 100 to 300 and Front 200 to 400, both y 150 to 250, so they share x 200 to 300.
// Each case probes one point of this fixed scene.
TEST_P(HitTest, TopmostElementUnderThePointWins) {
    int clicks = 0;
    MakeButton("Back", {200, 200}, &clicks);
    MakeButton("Front", {300, 200}, &clicks);  // later sibling: drawn over Back where they meet
    auto* label = Rect("Label", {300, 200}, scene().Find("Front"));
    // Shrunk to x 250 to 350. At the default 200 x 100 the label would cover all of Front, and the
    // point {240, 200} would find Label instead.
    label->GetComponent<engine::RectTransform>()->sizeDelta = {100, 50};
    label->AddComponent<engine::Text>()->text = "Go";
    auto* ghost = Rect("Ghost", {300, 500});
    ghost->AddComponent<engine::Image>()->raycastTarget = false;
    auto* glass = Rect("Glass", {600, 500});
    glass->AddComponent<engine::Image>();
    // The Image alone would take the hit; the group on the same object is what lets the point
    // pass.
    glass->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;

    engine::UIHit hit = engine::UIRaycaster::Raycast(scene(), GetParam().point);
    std::string got = hit.object ? hit.object->name() : "";
    EXPECT_EQ(got, GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    ::testing::Values(HitCase{"only the back button", {120, 200}, "Back"},
                      HitCase{"overlap goes to the later one", {240, 200}, "Front"},
                      HitCase{"a child is over its parent", {300, 200}, "Label"},
                      HitCase{"edge of the front button", {399, 249}, "Front"},
                      HitCase{"outside everything", {700, 1200}, ""},
                      HitCase{"not a raycast target", {300, 500}, ""},
                      HitCase{"group that lets taps through", {600, 500}, ""}));

TEST_F(WidgetTest, TapReachesTheButtonUnderTheLabel) {
    int clicks = 0;
    MakeButton("Front", {300, 200}, &clicks);
    // The label is as large as the button and lies over it, so the text is hit first and the tap
    // has to find its way to the button on the parent.
    Rect("Label", {300, 200}, scene().Find("Front"))->AddComponent<engine::Text>();
    EXPECT_EQ(engine::UIRaycaster::FindTapTarget(scene(), {300, 200}), scene().Find("Front")->GetComponent<engine::Button>());
    Tap({300, 200}, {310, 210});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, TapThatEndsOffTheButtonDoesNotClick) {
    int clicks = 0;
    MakeButton("Play", {300, 200}, &clicks);
    Tap({300, 200}, {600, 900});
    EXPECT_EQ(clicks, 0);
}

// A button shows it is held while the finger that went down on it stays over it, and a
// mouse hovering with no button down lights it; an inert button shows neither.
TEST_F(WidgetTest, HeldDownWhileTheFingerStaysOnAndHoveredUnderTheMouse) {
    int clicks = 0;
    engine::Button* b = MakeButton("Play", {300, 200}, &clicks);
    EXPECT_FALSE(b->IsHeldDown());
    backend.PointerDown(0, {300, 200});
    eng.Frame();
    EXPECT_TRUE(b->IsHeldDown());
    // Leaving with the finger down only suspends the press: coming back holds the button again,
    // and letting go there still clicks once.
    backend.PointerMove(0, {600, 900});
    eng.Frame();
    EXPECT_FALSE(b->IsHeldDown()) << "off the button, letting go would not press it";
    backend.PointerMove(0, {310, 190});
    eng.Frame();
    EXPECT_TRUE(b->IsHeldDown());
    backend.PointerUp(0, {310, 190});
    eng.Frame();
    EXPECT_FALSE(b->IsHeldDown());
    EXPECT_EQ(clicks, 1);

    backend.Hover({290, 210});
    eng.Frame();
    EXPECT_TRUE(b->IsHovered());
    EXPECT_FALSE(b->IsHeldDown());
    // The mouse has not moved, so the hover ends through the flag alone.
    b->interactable = false;
    eng.Frame();
    EXPECT_FALSE(b->IsHovered());
    b->interactable = true;
    backend.Hover({600, 900});
    eng.Frame();
    EXPECT_FALSE(b->IsHovered());
    backend.Hover({300, 200});
    eng.Frame();
    EXPECT_TRUE(b->IsHovered());
    // The last hover point was on the button, so only the leave itself can put the light out.
    backend.HoverLeave();
    eng.Frame();
    EXPECT_FALSE(b->IsHovered());
}

TEST_F(WidgetTest, BackdropShieldsTheButtonsUnderIt) {
    int clicks = 0;
    MakeButton("Play", {300, 200}, &clicks);
    auto* backdrop = Rect("Backdrop", {360, 640});
    // Covers the whole screen. It has no button of its own, yet being made later it lies on top
    // and swallows the tap until it is made inactive.
    backdrop->GetComponent<engine::RectTransform>()->sizeDelta = {720, 1280};
    backdrop->AddComponent<engine::Image>();
    Tap({300, 200}, {300, 200});
    EXPECT_EQ(clicks, 0);
    backdrop->SetActive(false);
    Tap({300, 200}, {300, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, MovedBeforeTheBackdropAButtonIsShieldedByIt) {
    int clicks = 0;
    auto* backdrop = Rect("Backdrop", {360, 640});
    backdrop->GetComponent<engine::RectTransform>()->sizeDelta = {720, 1280};
    backdrop->AddComponent<engine::Image>();
    engine::Button* later = MakeButton("Later", {300, 200}, &clicks);
    Tap({300, 200}, {300, 200});
    EXPECT_EQ(clicks, 1);  // made after the backdrop, so drawn over it
    // Taking the backdrop's index pushes the backdrop one place up, so the button ends directly
    // before it and is drawn beneath.
    later->gameObject().transform().SetSiblingIndex(backdrop->transform().GetSiblingIndex());
    EXPECT_EQ(later->gameObject().transform().GetSiblingIndex() + 1, backdrop->transform().GetSiblingIndex());
    Tap({300, 200}, {300, 200});
    EXPECT_EQ(clicks, 1);
    later->gameObject().transform().SetSiblingIndex(99);  // past the end: last
    Tap({300, 200}, {300, 200});
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, TapFlipsAToggleButNotAnInertOne) {
    auto* o = Rect("Sound", {300, 200});
    o->AddComponent<engine::Image>();
    auto* t = o->AddComponent<engine::Toggle>();
    Tap({300, 200}, {300, 200});
    EXPECT_TRUE(t->isOn());
    // The toggle is on by now, so a tap that still got through would switch it off.
    t->interactable = false;
    Tap({300, 200}, {300, 200});
    EXPECT_TRUE(t->isOn());
}

} // namespace
} // namespace enginetest
