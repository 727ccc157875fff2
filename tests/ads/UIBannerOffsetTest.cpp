// Elements that keep out of the banner's way.
#include <gtest/gtest.h>

#include "content/AdsContent.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/UIBannerOffset.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Checks that elements with a UIBannerOffset make room while a banner shows and go back to their
// exact place when it hides. The fixture sets up a headless engine with a canvas; the tests put
// elements under it, attach the offset through content::AddBannerOffset and send the static shown
// and hidden calls. The shown flag is static and would carry over from test to test, so the
// fixture clears it before and after each one. A closed sliding panel is a case of its own: its
// open place moves while the panel itself stays put.
class BannerOffset : public ::testing::Test {
protected:
    BannerOffset() : backend(720, 1280, 0.02), eng(backend) {
        UIBannerOffset::bannerShown = false;
        auto* c = eng.scene().CreateObject("Canvas");
        c->AddComponent<engine::Canvas>()->referenceHeight = 1280.0f;
        canvas = c;
    }
    ~BannerOffset() override { UIBannerOffset::bannerShown = false; }

    // Places the element before the caller attaches an offset, so the position read in between is
    // the unshifted one.
    engine::RectTransform* Element(const char* name, Vector2 at) {
        auto* o = eng.scene().CreateObject(name, canvas);
        auto* r = o->AddComponent<engine::RectTransform>();
        r->setAnchoredPosition(at);
        return r;
    }

    // A panel that slides in from below to its open place.
    engine::PanelTween* Panel(engine::RectTransform* r) {
        eng.scene().BeginLoad();  // its values are in place when it sets up
        auto* p = r->gameObject().AddComponent<engine::PanelTween>();
        p->animationDuration = 0.2f;
        p->movement.enabled = true;
        p->movement.closed = {12.5f, -600.0f};
        p->movement.open = {12.5f, 40.0f};
        eng.scene().EndLoad();
        return p;
    }

    // Members are built in the order they are declared, so the backend exists before the engine
    // that is built on it and is destroyed after it.
    engine::HeadlessBackend backend;
    engine::Engine eng;
    engine::GameObject* canvas = nullptr;
};

TEST_F(BannerOffset, TwoShowsMoveAnElementOnceAndAHideMovesItBackExactly) {
    // These coordinates and the 110 shift are exact in binary floating point, so adding and taking
    // away leaves no rounding: -300.25 becomes -190.25 and then -300.25 again.
    auto* r = Element("Timer", {12.5f, -300.25f});
    UIBannerOffset* offset = content::AddBannerOffset(r->gameObject(), 110.0f);
    const Vector3 at = r->localPosition();
    UIBannerOffset::OnBannerShown();
    UIBannerOffset::OnBannerShown();
    EXPECT_EQ(r->localPosition(), at + Vector3(0, 110.0f, 0));
    EXPECT_TRUE(offset->applied);
    // A direct call on an element already shifted must not add a second 110.
    offset->OnBannerShown(true);
    EXPECT_EQ(r->localPosition(), at + Vector3(0, 110.0f, 0));
    UIBannerOffset::OnBannerHidden();
    EXPECT_EQ(r->localPosition(), at);
    EXPECT_FALSE(offset->applied);
    // A second hide has nothing to undo; taking the shift away again would leave the element 110
    // too low.
    UIBannerOffset::OnBannerHidden();
    EXPECT_EQ(r->localPosition(), at);
}

TEST_F(BannerOffset, AClosedPanelsOpenPositionMovesButItsCurrentOneDoesNot) {
    auto* r = Element("Pause Panel", {0, 0});
    engine::PanelTween* panel = Panel(r);
    content::AddBannerOffset(r->gameObject(), 110.0f);
    ASSERT_FALSE(panel->isOpen());
    const Vector3 at = r->localPosition();
    UIBannerOffset::OnBannerShown();
    EXPECT_EQ(r->localPosition(), at);
    EXPECT_EQ(panel->positions().start, Vector2(12.5f, -600.0f));
    // Only the open place takes the shift, 40 + 110 = 150; the closed place stays at -600.
    EXPECT_EQ(panel->positions().end, Vector2(12.5f, 150.0f));
    panel->toggle();  // it opens to the moved place
    // Enough frames for the 0.2 animation to end before the position is read.
    for (int i = 0; i < 20; ++i) eng.Frame();
    EXPECT_EQ(r->anchoredPosition(), Vector2(12.5f, 150.0f));
    UIBannerOffset::OnBannerHidden();  // open now: it moves at once, and so does its open place
    // The shift comes off the open panel directly, 150 - 110 = 40, with no frame run in between.
    EXPECT_EQ(r->anchoredPosition(), Vector2(12.5f, 40.0f));
    EXPECT_EQ(panel->positions().end, Vector2(12.5f, 40.0f));
    EXPECT_EQ(panel->positions().start, Vector2(12.5f, -600.0f));
}

TEST_F(BannerOffset, AnElementCreatedWhileABannerIsShownTakesTheShiftAtOnce) {
    // The banner comes first here, so the element misses the call and has to take its shift when
    // the offset is attached.
    UIBannerOffset::OnBannerShown();
    auto* r = Element("Moves", {0, -200.0f});
    const Vector3 at = r->localPosition();
    UIBannerOffset* offset = content::AddBannerOffset(r->gameObject(), 110.0f);
    EXPECT_TRUE(offset->applied);
    EXPECT_EQ(r->localPosition(), at + Vector3(0, 110.0f, 0));
    UIBannerOffset::OnBannerHidden();
    EXPECT_EQ(r->localPosition(), at);
}

TEST_F(BannerOffset, AnElementLeavesTheRegistryWhenItIsDestroyed) {
    auto* r = Element("Short Lived", {0, 0});
    UIBannerOffset* offset = content::AddBannerOffset(r->gameObject(), 110.0f);
    // The list is static, so the size is compared with what it was before, not with a fixed
    // number.
    const auto before = UIBannerOffset::list.size();
    ASSERT_EQ(UIBannerOffset::list.back(), offset);
    eng.scene().Destroy(&r->gameObject());
    // The frame lets the destruction take effect before the list is read.
    eng.Frame();
    EXPECT_EQ(UIBannerOffset::list.size(), before - 1);
    UIBannerOffset::OnBannerShown();  // must not reach the destroyed element
    UIBannerOffset::OnBannerHidden();
}

} // namespace
