/*
 * Exercises small interface components one at a time, from back buttons and glows to link buttons
 * and a faded icon. A typical test builds an object, attaches the component, sets its public
 * fields and advances frames of 1/60 s, so expected angles, opacities and texts can be worked out
 * from the frame count. Some objects are set up inactive and activated later, so that the
 * component meets its final starting values. Static settings such as the time scale and
 * FPSDisplay::Shown are put back at the end of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "tests/ui/UiFixture.h"
#include "ui/FPSDisplay.h"
#include "ui/UIBackButton.h"
#include "ui/UICancelButton.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UILoading.h"
#include "ui/UILockedLook.h"
#include "ui/UIOpenURL.h"
#include "ui/UITutorialCrossArrow.h"

using engine::GameObject;

namespace {

class SmallBehaviours : public uitest::UiTest {
protected:
    // A back button whose presses are counted in `presses`.
    GameObject* NewBackButton(const std::string& name, int* presses) {
        auto* o = Object(name);
        // The listener keeps the raw pointer, so the counter must outlive the last press.
        o->AddComponent<engine::Button>()->onClick.AddListener([presses] { ++*presses; });
        o->AddComponent<UIBackButton>();
        return o;
    }
    void Back() {
        h->backend.KeyPress(engine::KeyCode::Escape);
        Frames(1);
    }
    static float ZAngle(const GameObject* o) {
        // fmod keeps the sign of its input, so an angle of -45 stays negative and is lifted to
        // 315.
        float z = std::fmod(o->transform().eulerAngles().z, 360.0f);
        return z < 0.0f ? z + 360.0f : z;
    }
};

TEST_F(SmallBehaviours, BackKeyPressesOnlyTheNewestShownBackButton) {
    int settings = 0, pause = 0;
    // Settings is created second and is therefore the newest. Hiding it hands the key to pause,
    // and showing it again puts it back on top.
    GameObject* pauseBack = NewBackButton("Pause Back", &pause);
    GameObject* settingsBack = NewBackButton("Settings Back", &settings);
    Back();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(pause, 0);

    settingsBack->SetActive(false);
    Back();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(pause, 1);

    // Shown again, it is the newest once more.
    settingsBack->SetActive(true);
    Back();
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(pause, 1);

    // Nothing shown: the key does nothing.
    settingsBack->SetActive(false);
    pauseBack->SetActive(false);
    EXPECT_TRUE(UIBackButton::buttons.empty());
    Back();
    EXPECT_EQ(settings + pause, 3);
}

// A back button that closes its own panel hands the key to the one below, but only from
// the next press on.
TEST_F(SmallBehaviours, OneBackKeyPressClosesOnePanel) {
    int first = 0, second = 0;
    NewBackButton("Pause Back", &first);
    GameObject* top = NewBackButton("Settings Back", &second);
    // This runs while the key press is being handled. If the key were then offered to the button
    // that has become the newest, the same press would raise first as well.
    top->GetComponent<engine::Button>()->onClick.AddListener([top] { top->SetActive(false); });
    Back();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    Back();
    EXPECT_EQ(first, 1);
}

TEST_F(SmallBehaviours, UndoButtonIsShownExactlyWhileATurnCanBeUndone) {
    auto* o = Object("Undo Button");
    auto* tween = o->AddComponent<engine::PanelTween>();
    auto* cancel = o->AddComponent<UICancelButton>();
    cancel->Tween = tween;
    Sphere* current = nullptr;
    cancel->CurrentSphere = [&current] { return current; };

    // In the menu nothing happens, even with turns recorded.
    h->SlowTurn({-10, 0}, 28);
    Frames(1);
    EXPECT_FALSE(tween->isOpen());

    // The turn made in the menu was recorded all the same, so the button appears as soon as a
    // sphere is in play.
    current = &sphere();
    Frames(1);
    EXPECT_TRUE(tween->isOpen());
    sphere().Animating = true;  // a start or win animation
    Frames(1);
    EXPECT_FALSE(tween->isOpen());
    sphere().Animating = false;
    Frames(1);
    EXPECT_TRUE(tween->isOpen());

    h->SlowTurn({0, 10}, 28);
    for (int undo = 0; undo < 2; ++undo) {
        ASSERT_TRUE(tween->isOpen());
        cancel->Cancel();
        // Lets the undo run out before the loop looks at the button again. Two undos use up the
        // two turns made above.
        h->RunUntilIdle();
    }
    Frames(1);
    EXPECT_FALSE(sphere().CanRevert());
    EXPECT_FALSE(tween->isOpen());
    EXPECT_EQ(sphere().Cancels, 2);
}

TEST_F(SmallBehaviours, GlowPulsesBetweenItsBoundsAndRestoresItsOpacity) {
    struct Row {
        float speed, startAlpha;
        int frames;
        float expected;  // after `frames` frames of 1/60 s
    };
    // At speed 0.6 a frame adds 0.6 / 60 = 0.01. From 0.555 the 35th step would reach 0.905 and is
    // cut to 0.9, so 15 falling steps end at 0.75. Carrying the overshoot over would give 0.745,
    // outside the tolerance of 0.001.
    const Row rows[] = {
        {0.0f, 0.7f, 30, 0.7f},   // no speed: stays
        {0.6f, 0.5f, 30, 0.8f},   // rising: 0.5 + 0.3
        {0.6f, 0.555f, 50, 0.75f},  // held at 0.9 on frame 35, then falls for 15
        {1.2f, 0.555f, 60, 0.43f},  // 0.9 on frame 18, 0.25 on frame 51, rises for 9
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("speed " + std::to_string(r.speed) + ", frames " + std::to_string(r.frames));
        auto* o = Object("StatisticsButtonGlow");
        o->SetActive(false);
        auto* image = o->AddComponent<engine::Image>();
        image->color = engine::Color(0.2f, 0.4f, 0.6f, r.startAlpha);
        auto* glow = o->AddComponent<UIGlowAnimation>();
        glow->MinAlpha = 0.25f;
        glow->MaxAlpha = 0.9f;
        glow->Speed = r.speed;
        o->SetActive(true);
        Frames(r.frames);
        EXPECT_NEAR(image->color.a, r.expected, 1e-3f);
        EXPECT_FLOAT_EQ(image->color.b, 0.6f);
        glow->setEnabled(false);
        EXPECT_FLOAT_EQ(image->color.a, r.startAlpha);
        o->SetActive(false);
    }
}

TEST_F(SmallBehaviours, AStepwiseGlowChangesOnlyOnItsStepsAllTogetherAtTheSamePace) {
    std::vector<engine::Image*> images;
    for (int i = 0; i < 2; ++i) {
        auto* o = Object("Glow " + std::to_string(i));
        auto* image = o->AddComponent<engine::Image>();
        image->color = engine::Color(1.0f, 0.8f, 0.4f, 0.1f);
        auto* glow = o->AddComponent<UIGlowAnimation>();
        glow->MinAlpha = 0.0f;
        glow->MaxAlpha = 1.0f;
        // A step of 0.1 s adds 0.02. The opacity starts at 0.1 and gets to about 0.55 by the end,
        // so it meets no bound and keeps rising.
        glow->Speed = 0.2f;
        glow->StepSeconds = 0.1f;
        images.push_back(image);
        Frames(7);  // the second is switched on part-way through a step
    }
    int changes = 0;
    const float start = images[0]->color.a;
    float previous[2] = {images[0]->color.a, images[1]->color.a};
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        const bool changed0 = images[0]->color.a != previous[0], changed1 = images[1]->color.a != previous[1];
        // The second glow started 7 frames later, about 0.117 s, yet both must change on the same
        // frames: the steps follow a common clock, not the moment a glow was switched on.
        EXPECT_EQ(changed0, changed1) << "frame " << f;
        changes += changed0;
        previous[0] = images[0]->color.a;
        previous[1] = images[1]->color.a;
    }
    // 120 frames at 0.1 s a step make 20 changes; one more or less is allowed because counting may
    // begin or end within a step.
    EXPECT_GE(changes, 19) << "two seconds of 0.1 s steps";
    EXPECT_LE(changes, 21);
    // The pace of a glow that changes every frame, give or take the step under way.
    EXPECT_NEAR(images[0]->color.a - start, 0.2f * 2.0f, 0.2f * 0.1f + 1e-4f);
}

TEST_F(SmallBehaviours, SpinnerTurnsInEighthsOnRealTimeAndRestartsUpright) {
    auto* o = Object("Loading");
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<UILoading>();
    engine::Time::setTimeScale(0.0f);  // paused: it turns all the same
    Frames(4);  // 4/60 s is not yet past a step
    EXPECT_NEAR(ZAngle(o), 0.0f, 1e-3f);
    // The fifth frame, at 5/60 s, passes the first step and turns the spinner by -45 degrees, read
    // as 315. Five more frames bring just one more step.
    Frames(1);
    EXPECT_NEAR(ZAngle(o), 315.0f, 1e-3f);
    Frames(5);
    EXPECT_NEAR(ZAngle(o), 270.0f, 1e-3f);
    o->SetActive(false);
    o->SetActive(true);
    // No frame has run since the object was shown again, so activation itself must reset the
    // angle.
    EXPECT_NEAR(ZAngle(o), 0.0f, 1e-3f);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(SmallBehaviours, CrossArrowSpinsWhileItsChildStaysUpright) {
    auto* arrow = Object("CrossArrow");
    arrow->AddComponent<engine::RectTransform>();
    auto* child = Object("Hand", arrow);
    child->AddComponent<engine::RectTransform>();
    // 90 degrees a second over 30 frames gives 45. The child would be carried round by the same 45
    // if the component did not counter it.
    arrow->AddComponent<UITutorialCrossArrow>()->RotationSpeed = 90.0f;
    Frames(30);  // half a second
    EXPECT_NEAR(ZAngle(arrow), 45.0f, 0.1f);
    EXPECT_NEAR(ZAngle(child), 0.0f, 0.1f);
}

TEST_F(SmallBehaviours, FrameTimeDisplayConvergesByATenthAndShowsOnlyWithTheDeveloperSwitch) {
    auto* o = Object("FPS");
    auto* text = o->AddComponent<engine::Text>();
    auto* fps = o->AddComponent<FPSDisplay>();
    FPSDisplay::Shown = false;
    Frames(1);
    EXPECT_EQ(text->text, "");
    FPSDisplay::Shown = true;
    const float before = fps->DeltaTime();
    Frames(1);
    EXPECT_NEAR(fps->DeltaTime(), before + (1.0f / 60.0f - before) * 0.1f, 1e-7f);
    // The gap to the true frame time shrinks to nine tenths with each frame, so after 300 frames
    // nothing visible is left of it: 1/60 s reads as 16.7 ms.
    Frames(300);
    EXPECT_EQ(text->text, "16.7 ms (60 fps)");
    FPSDisplay::Shown = false;
}

TEST_F(SmallBehaviours, FrameTimeDisplayFirstFrameShowsATenthOfTheFrameTime) {
    auto* o = Object("FPS");
    o->SetActive(false);
    auto* text = o->AddComponent<engine::Text>();
    o->AddComponent<FPSDisplay>();
    FPSDisplay::Shown = true;
    o->SetActive(true);
    Frames(1);
    // The average starts from 0, so the first frame gives 0.1 * 16.67 = 1.67 ms. The rate comes
    // from the unrounded value, 1 / 0.001667 = 600; the rounded 1.7 would give 588.
    EXPECT_EQ(text->text, "1.7 ms (600 fps)");
    FPSDisplay::Shown = false;
}

// Link requests end up in opened instead of a browser. The handler reports success, so an empty
// list means the link never got as far as the handler.
class LinkButtons : public uitest::UiTest {
protected:
    LinkButtons() {
        engine::Settings::SetCurrent(&settings);
        engine::UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~LinkButtons() override {
        engine::UrlOpener::SetHandler({});
        engine::Settings::SetCurrent(nullptr);
    }
    engine::Settings settings;
    std::vector<std::string> opened;
};

TEST_F(LinkButtons, OpenOnlyConfiguredWebAndMailLinks) {
    struct Row {
        std::string configured;
        bool opens;
    };
    const Row rows[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/terms", true},
        {"mailto:team@example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.configured);
        opened.clear();
        settings.SetUrlButtonLink("privacy", r.configured);
        auto* link = Object("Privacy Link")->AddComponent<UIOpenURL>();
        link->LinkName = "privacy";
        link->Open();
        if (r.opens) EXPECT_EQ(opened, std::vector<std::string>{r.configured});
        else EXPECT_TRUE(opened.empty());
    }
    EXPECT_TRUE(log.Contains("No link is set for the \"privacy\" button."));
}

TEST_F(LinkButtons, OwnLinkWinsOverTheSettings) {
    settings.SetUrlButtonLink("privacy", "https://example.org/privacy");
    auto* link = Object("Link")->AddComponent<UIOpenURL>();
    // Both sources are filled in; the component's own URL must be preferred to the link stored
    // under LinkName.
    link->URL = "https://example.org/own";
    link->LinkName = "privacy";
    link->Open();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/own"});
}

} // namespace

TEST_F(SmallBehaviours, AHeldButtonFadesItsIconAndGetsItBackWhenFreed) {
    auto* o = Object("Undo Button");
    auto* button = o->AddComponent<engine::Button>();
    auto* icon = Object("Undo Button Icon", o)->AddComponent<engine::Image>();
    icon->color.a = 0.9f;
    auto* look = o->AddComponent<UILockedLook>();
    look->Icon = icon;
    look->LockedAlpha = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(icon->color.a, 0.9f);
    button->interactable = false;  // a tutorial step holds it
    Frames(1);
    // LockedAlpha scales the icon's own opacity: 0.9 * 0.5 = 0.45. Scaling the current value again
    // on the next frame would give 0.225, and the original 0.9 has to be kept somewhere to be
    // restored on release.
    EXPECT_FLOAT_EQ(icon->color.a, 0.45f);
    Frames(3);
    EXPECT_FLOAT_EQ(icon->color.a, 0.45f) << "faded once, not again each frame";
    button->interactable = true;
    Frames(1);
    EXPECT_FLOAT_EQ(icon->color.a, 0.9f);
}
