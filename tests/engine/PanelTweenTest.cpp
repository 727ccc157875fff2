/*
 * Drives a panel through opening, closing, turning back, hiding and showing again, and checks its
 * position, alpha and state flags after set numbers of frames. MakePanel builds a sliding panel
 * with its fields set before it wakes, and Y reads back where it stands. A frame is 0.02 s, so the
 * 0.5 s animation takes 25 frames and the linear ease moves the panel 20 units a frame, which is
 * where the expected numbers come from. The companion tests repeat the activation checks with
 * alwaysOpen on and off.
 */
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/RectTransform.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::PanelTween;
using engine::Vector2;

class PanelTweenTest : public EngineTest {
protected:
    PanelTweenTest() { eng.Frame(); }

    // A panel sliding from y = -500 (closed) to y = 0 (open) in 0.5 s, built as a scene
    // file would: values set before it wakes.
    PanelTween* MakePanel(const std::string& name, bool active, engine::TimeBase base = engine::TimeBase::Game) {
        scene().BeginLoad();
        auto* obj = scene().CreateObject(name);
        obj->AddComponent<engine::RectTransform>();
        auto* p = obj->AddComponent<PanelTween>();
        p->animationDuration = 0.5f;
        p->timeBase = base;
        p->movement.enabled = true;
        p->movement.closed = {0, -500};
        p->movement.open = {0, 0};
        p->movement.ease = engine::Ease::Linear;
        // Set before EndLoad, so a panel asked for as inactive does not wake here and stays
        // without set-up until something activates it.
        obj->SetActive(active);
        scene().EndLoad();
        return p;
    }
    // Needs a RectTransform on the panel's object, as MakePanel adds; the pointer is not checked.
    float Y(PanelTween* p) { return p->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().y; }
};

TEST_F(PanelTweenTest, StateChangesAsTheAnimationStarts) {
    PanelTween* p = MakePanel("Panel", true);
    EXPECT_FALSE(p->isOpen());
    EXPECT_FLOAT_EQ(Y(p), -500.0f) << "set-up poses the closed panel";

    p->toggle();
    EXPECT_TRUE(p->isOpen()) << "before any frame has run";
    Frames(12);
    // 12 of 25 frames at 20 units each: -500 + 240 = -260. The division is in float, so nothing is
    // cut off.
    EXPECT_NEAR(Y(p), -500.0f + 500.0f * 12 / 25, 1e-2f);
    Frames(13);
    EXPECT_FLOAT_EQ(Y(p), 0.0f);
    EXPECT_FALSE(p->isPlaying());

    p->toggle();
    EXPECT_FALSE(p->isOpen());
    Frames(25);
    EXPECT_FLOAT_EQ(Y(p), -500.0f);
    EXPECT_TRUE(p->gameObject().activeSelf()) << "closing leaves the object to its owner";
}

TEST_F(PanelTweenTest, TurningBackMidWayHasNoJump) {
    PanelTween* p = MakePanel("Panel", true);
    p->toggle();
    Frames(10);
    float y = Y(p);
    // 10 frames have brought it to -300. Turned back, it needs only those 10 frames again to reach
    // -500; a closing that took the full 25 would still be on its way.
    p->toggle();
    EXPECT_FLOAT_EQ(Y(p), y);
    Frames(10);
    EXPECT_FLOAT_EQ(Y(p), -500.0f);
}

TEST_F(PanelTweenTest, ToggleActivatesTheObject) {
    PanelTween* p = MakePanel("Panel", false);
    p->toggle();
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->isOpen());
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(PanelTweenTest, PositionsAreZeroAndFixedOnlyAfterSetUp) {
    PanelTween* p = MakePanel("Panel", false);
    EXPECT_FALSE(p->isSetUp());
    EXPECT_EQ(p->positions().start, Vector2::zero());
    EXPECT_EQ(p->positions().end, Vector2::zero());
    p->setPositions({1, 2}, {3, 4});
    EXPECT_EQ(p->positions().end, Vector2::zero()) << "ignored before set-up";

    p->gameObject().SetActive(true);  // Awake sets it up
    EXPECT_EQ(p->positions().start, Vector2(0, -500));
    EXPECT_EQ(p->positions().end, Vector2(0, 0));
    // Once set up, the stored ends can be replaced; only the open end changes here, from 0 to 90.
    p->setPositions({0, -500}, {0, 90});
    p->toggle();
    Frames(25);
    EXPECT_FLOAT_EQ(Y(p), 90.0f) << "the moved end is where it opens";
}

TEST_F(PanelTweenTest, RelativeMovementStartsFromWhereThePanelStands) {
    scene().BeginLoad();
    auto* obj = scene().CreateObject("Panel");
    obj->AddComponent<engine::RectTransform>()->setAnchoredPosition({10, 20});
    auto* p = obj->AddComponent<PanelTween>();
    p->movement.enabled = true;
    p->movement.relative = true;
    p->movement.closed = {0, -100};
    scene().EndLoad();
    // The standing position (10, 20) becomes the open end, and closed is an offset from it: 20 -
    // 100 = -80.
    EXPECT_EQ(p->positions().start, Vector2(10, -80));
    EXPECT_EQ(p->positions().end, Vector2(10, 20));
}

TEST_F(PanelTweenTest, TimeBaseDecidesWhetherItRunsWhilePaused) {
    PanelTween* game = MakePanel("Game", true, engine::TimeBase::Game);
    PanelTween* real = MakePanel("Real", true, engine::TimeBase::Real);
    engine::Time::setTimeScale(0.0f);
    game->toggle();
    real->toggle();
    Frames(25);
    EXPECT_FLOAT_EQ(Y(game), -500.0f);
    EXPECT_FLOAT_EQ(Y(real), 0.0f);
    // The time scale is a static setting, so it goes back to 1; the checks above are EXPECTs and
    // cannot leave the test before this line.
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PanelTweenTest, SetProgressPosesTheCurrentAnimation) {
    PanelTween* p = MakePanel("Panel", true);
    p->setProgress(0.5f);  // before any toggle: the opening
    EXPECT_FLOAT_EQ(Y(p), -250.0f);
    p->toggle();
    p->setProgress(1.0f);
    EXPECT_FLOAT_EQ(Y(p), 0.0f);
    EXPECT_FALSE(p->isPlaying()) << "at its end it is done";
    Frames(5);
    EXPECT_FLOAT_EQ(Y(p), 0.0f);
}

TEST_F(PanelTweenTest, FadeDrivesTheCanvasGroupAlpha) {
    scene().BeginLoad();
    auto* obj = scene().CreateObject("Panel");
    auto* p = obj->AddComponent<PanelTween>();
    p->animationDuration = 0.2f;
    p->fade.enabled = true;
    scene().EndLoad();
    // The test adds no CanvasGroup itself: with the fade enabled the tween provides one, already
    // at the closed alpha of 0.
    auto* group = obj->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    p->toggle();
    Frames(10);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*obj), 1.0f);
}

// One row of options for the companion tests. isOpen and isOpening are separate readings: with
// alwaysOpen set, an activation plays the opening while isOpen still reads false.
struct CompanionCase {
    const char* what;
    bool alwaysOpen;
    bool openAfterFirst;   // isOpen after the first activation
};

class PanelCompanionTest : public PanelTweenTest, public ::testing::WithParamInterface<CompanionCase> {};

// Whatever state the panel was hidden in, open or on its way out, the next activation
// plays the opening from the start: an activation never plays a closing.
TEST_P(PanelCompanionTest, EachActivationPlaysTheOpening) {
    const CompanionCase& c = GetParam();
    scene().BeginLoad();
    auto* obj = scene().CreateObject("Popup");
    auto* p = obj->AddComponent<PanelTween>();
    p->animationDuration = 0.2f;
    auto* companion = obj->AddComponent<engine::PanelTweenActivator>();
    companion->alwaysOpen = c.alwaysOpen;
    obj->SetActive(false);
    scene().EndLoad();

    obj->SetActive(true);
    EXPECT_TRUE(p->isOpening()) << c.what;
    EXPECT_TRUE(p->isPlaying()) << c.what;
    EXPECT_EQ(p->isOpen(), c.openAfterFirst) << c.what;
    // 15 frames are 0.3 s, past the 0.2 s animation, so the panel is hidden with its opening
    // finished.
    Frames(15);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_TRUE(p->isOpening()) << c.what;
    EXPECT_FLOAT_EQ(p->progress(), 0.0f) << c.what;
    EXPECT_EQ(p->isOpen(), c.openAfterFirst) << c.what;

    // Hidden while it closed, or while it still read open (a second toggle that came too late).
    for (int toggles : {1, 2}) {
        // No frame runs between the toggles and the hiding, so the panel goes inactive right as it
        // turns. The first round starts from an opening only just begun, at progress 0, the second
        // from a finished one.
        for (int i = 0; i < toggles; ++i) p->toggle();
        obj->SetActive(false);
        obj->SetActive(true);
        EXPECT_TRUE(p->isOpening()) << c.what << ", after " << toggles << " toggles";
        Frames(15);
        EXPECT_FLOAT_EQ(p->progress(), 1.0f) << c.what;
    }
}

// The lambda names the cases, because a test name may not hold the space in "always open".
INSTANTIATE_TEST_SUITE_P(Options, PanelCompanionTest,
                         ::testing::Values(CompanionCase{"always open", true, false},
                                           CompanionCase{"plain", false, true}),
                         [](const auto& info) { return info.param.alwaysOpen ? "AlwaysOpen" : "Plain"; });

TEST_F(PanelTweenTest, ToggleThatActivatesThroughItsCompanionCountsOnce) {
    scene().BeginLoad();
    auto* obj = scene().CreateObject("Popup");
    auto* p = obj->AddComponent<PanelTween>();
    obj->AddComponent<engine::PanelTweenActivator>();
    obj->SetActive(false);
    scene().EndLoad();
    // Activating runs the companion, which plays the opening itself. Were the toggle then applied
    // on top, the panel would turn back and read closed.
    p->toggle();
    EXPECT_TRUE(p->isOpen());
    EXPECT_TRUE(p->isOpening());
}

// open and close go only one way: a second call while the first plays changes nothing,
// and the closed pose is reached in one animation's time.
TEST_F(PanelTweenTest, OpenAndCloseAskedTwiceAnimateOnce) {
    PanelTween* p = MakePanel("Panel", true);
    p->open();
    Frames(10);
    const float y = Y(p);
    p->open();
    EXPECT_FLOAT_EQ(Y(p), y) << "no restart";
    EXPECT_TRUE(p->isOpen());
    // 10 + 15 frames are the whole 0.5 s; an opening restarted by the second call would be 10
    // frames short of 0 here.
    Frames(15);
    ASSERT_FLOAT_EQ(Y(p), 0.0f);

    p->close();
    Frames(10);
    const float closing = Y(p);
    p->close();
    EXPECT_FLOAT_EQ(Y(p), closing) << "no turning back";
    EXPECT_FALSE(p->isOpen());
    Frames(15);
    EXPECT_FLOAT_EQ(Y(p), -500.0f);
    EXPECT_FALSE(p->isPlaying());

    // Closing what is not shown poses it closed at once, and its next showing opens it.
    p->open();
    Frames(25);
    p->gameObject().SetActive(false);
    p->close();
    EXPECT_FLOAT_EQ(Y(p), -500.0f);
    EXPECT_FALSE(p->isPlaying());
    p->open();
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->isOpening());
    Frames(25);
    EXPECT_FLOAT_EQ(Y(p), 0.0f);
}

// A panel on its way out takes no taps: every control under it is inert until it opens.
TEST_F(PanelTweenTest, ControlsInAClosingPanelAreInert) {
    PanelTween* p = MakePanel("Panel", true);
    scene().BeginLoad();
    // The button sits two levels below the panel, so the lock has to reach past direct children.
    auto* child = scene().CreateObject("Row", &p->gameObject());
    auto* button = scene().CreateObject("Yes", child)->AddComponent<engine::Button>();
    scene().EndLoad();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    struct Step {
        const char* what;
        void (PanelTween::*call)();
        int frames;
        bool interactable;
    };
    // The steps run in order on one panel, each starting from the pose the last one left. 5 frames
    // end part way and 30 pass the 25 the animation needs; the repeated open and close just let it
    // go on.
    const Step steps[] = {{"opening", &PanelTween::open, 5, true},  {"open", &PanelTween::open, 30, true},
                          {"closing", &PanelTween::close, 5, false}, {"closed", &PanelTween::close, 30, false},
                          {"opening again", &PanelTween::toggle, 1, true}};
    for (const Step& s : steps) {
        (p->*s.call)();
        Frames(s.frames);
        EXPECT_EQ(button->IsInteractable(), s.interactable) << s.what;
        // The clicks add up over the steps, so each step compares with its own starting count;
        // Click() on an inert button must not reach the listener.
        const int before = clicks;
        button->Click();
        EXPECT_EQ(clicks - before, s.interactable ? 1 : 0) << s.what;
    }
}

} // namespace
} // namespace enginetest
