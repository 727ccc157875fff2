// The help overlay as the game builds it, over a real sphere on the headless clock (0.02 s
// of real time a frame): opening and closing with the time scale, the flag that stops the
// player, the hidden real sphere and the level's model sphere coming down, all on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/HelpOverlayPanel.h"
#include "content/SphereBuilder.h"
#include "core/GateFlags.h"
#include "core/Sphere.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/GateFlags.h"
#include "ui/UIHelpButton.h"

namespace {

// One engine frame moves the clock by this much, so an event can show up to a frame late. The
// checks on timing below leave room for that.
constexpr float Frame = 0.02f;

// Builds one level's sphere and the overlay around it, with the four-colour level as the default:
// type 2, whose model and title stand at index 1.
class HelpOverlayTest : public ::testing::Test {
protected:
    explicit HelpOverlayTest(LevelType kind = LevelType::FourColors) : eng(backend) {
        // The gate flags are shared by the whole program, so they are reset before each test and
        // after it.
        testsupport::ResetGateFlags();
        auto& scene = eng.scene();
        scene.BeginLoad();
        built = content::BuildSphere(scene, kind);
        sphere = built.sphere;
        type = static_cast<int>(kind);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->referenceHeight = 1280;
        content::HelpFlow flow;
        // The lambdas read the fixture's fields at each call, so a test can set sphere to null to
        // play the menu, or look at cameraPauses to see whether the camera was stopped.
        flow.currentSphere = [this] { return sphere; };
        flow.currentSphereType = [this] { return type; };
        flow.pauseCamera = [this] { ++cameraPauses; };
        help = content::BuildHelpOverlay(scene, *canvas, flow);
        scene.EndLoad();
        eng.Frame();
    }
    ~HelpOverlayTest() override {
        eng.Shutdown();
        // A test that ends with the help still open would otherwise leave the time scale at 0 for
        // the next one.
        engine::Time::setTimeScale(1.0f);
        testsupport::ResetGateFlags();
    }
    void RunReal(float seconds) {
        // Rounded and not cut off: 0.08 / 0.02 in floats may fall just under 4, and a plain cast
        // would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Frame)); ++i) eng.Frame();
    }
    // Types count from 1 and the array from 0.
    engine::GameObject* model() { return help.helpSpheres[type - 1]; }
    float modelHeight() { return model()->transform().localPosition().y; }
    float panelSeconds() const { return content::HelpOverlayValues::PanelSeconds; }

    // Must stand before eng, which is constructed from it and has to be destroyed first.
    engine::HeadlessBackend backend{720, 1280, Frame};
    engine::Engine eng;
    content::BuiltSphere built;
    Sphere* sphere = nullptr;
    int type = 0;
    int cameraPauses = 0;
    engine::GameObject* canvas = nullptr;
    content::HelpOverlay help;
};

TEST_F(HelpOverlayTest, OpensWithGameTimeStillAndTheRealSphereHiddenOnceThePanelsAreOpen) {
    ASSERT_EQ(help.controller->HelpTweens().size(), 2u) << "both panels, collected while inactive";
    ASSERT_TRUE(help.helpButtonTween->isOpen());
    const float gameTime = engine::Time::time();
    help.helpButton->Click();
    EXPECT_TRUE(GateFlags::HelpActive);
    EXPECT_FALSE(GateFlags::PlayerInputAllowed()) << "the sphere and the camera ignore the player";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(cameraPauses, 1);
    EXPECT_TRUE(help.help->activeSelf());
    // Checked before any frame has run: the click itself puts the model at the top.
    EXPECT_FLOAT_EQ(modelHeight(), UIHelpButton::StartHeight);

    // d = 0.45 s: the model falls in d / 1.1 and shows itself after d / 1.1 / 1.35.
    const float fall = panelSeconds() / UIHelpButton::DurationDivisor;
    // With the 0.45 s above, the fall takes about 0.409 s and the model shows after about 0.303 s.
    const float shows = fall / UIHelpButton::VisibilityDivisor;
    struct Row {
        float at;  // real seconds after opening
        bool modelShown, realShown;
    };
    // The rows stand 0.03 s, one and a half frames, on either side of the moment the model shows,
    // and as far past the end of the fall and of the panels. At about 0.44 s both spheres are on;
    // at 0.48 s only the model is.
    const Row rows[] = {{0.1f, false, true},         {shows - 0.03f, false, true}, {shows + 0.03f, true, true},
                        {fall + 0.03f, true, true},  {panelSeconds() + 0.03f, true, false},
                        {2.0f, true, false}};
    // Carried from row to row, since all rows look at one single opening.
    float elapsed = 0.0f, previousHeight = modelHeight();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.at << " s after opening");
        // The small allowance absorbs the error of adding up 0.02, which could otherwise cost one
        // frame too many.
        while (elapsed < r.at - 1e-4f) {
            eng.Frame();
            elapsed += Frame;
            EXPECT_LE(modelHeight(), previousHeight);
            previousHeight = modelHeight();
        }
        EXPECT_EQ(model()->activeSelf(), r.modelShown);
        EXPECT_EQ(sphere->gameObject().activeSelf(), r.realShown);
        // A steady fall, held at 0 once it is over: at 0.1 s about 0.756 of the start height is
        // left.
        const float expected = std::max(0.0f, UIHelpButton::StartHeight * (1.0f - r.at / fall));
        // One frame's fall, about 4.9% of the start height, is allowed, as the frames do not land
        // exactly on the row's time.
        EXPECT_NEAR(modelHeight(), expected, UIHelpButton::StartHeight * Frame / fall + 1e-3f);
    }
    EXPECT_FLOAT_EQ(modelHeight(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::time(), gameTime) << "game time stood still throughout";
    for (int i = 0; i < 3; ++i) {
        if (i == type - 1) continue;
        EXPECT_FALSE(help.helpSpheres[i]->activeSelf()) << "only this level's model";
    }
    EXPECT_TRUE(help.titles[type - 1]->gameObject().activeInHierarchy());
    EXPECT_FALSE(help.titles[0]->gameObject().activeInHierarchy());
}

TEST_F(HelpOverlayTest, ClosesAfterItsPanelsWithTheRealSphereBackAtOnce) {
    // Closed when fully open, and closed before the panels had finished opening.
    for (const float openFor : {2.0f, 0.2f}) {
        SCOPED_TRACE(::testing::Message() << "closed " << openFor << " s after opening");
        help.helpButton->Click();
        RunReal(openFor);
        help.closeButton->Click();
        // No frame has run since the click, so the swap back to the real sphere has to happen
        // inside it.
        for (auto* m : help.helpSpheres) EXPECT_FALSE(m->activeSelf());
        EXPECT_TRUE(sphere->gameObject().activeSelf());
        EXPECT_TRUE(GateFlags::HelpActive) << "until the panels have closed";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // 0.41 s comes to 20 or 21 frames, at most 0.42 s and still short of the panels' 0.45 s.
        // The four frames that follow bring it to at least 0.48 s.
        RunReal(panelSeconds() - 0.04f);
        EXPECT_TRUE(GateFlags::HelpActive);
        RunReal(0.08f);
        EXPECT_FALSE(GateFlags::HelpActive);
        EXPECT_TRUE(GateFlags::PlayerInputAllowed());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(help.help->activeSelf());
        // Closing at 0.2 s comes before the model would have shown and before the real sphere
        // would have been hidden. This second runs past both moments, so a step left waiting would
        // be seen.
        RunReal(1.0f);
        EXPECT_TRUE(sphere->gameObject().activeSelf()) << "no late hiding";
        for (auto* m : help.helpSpheres) EXPECT_FALSE(m->activeSelf()) << "no late descent";
    }
}

TEST_F(HelpOverlayTest, NothingHappensWhileTheSphereAnimatesAndTheButtonHides) {
    sphere->Animating = true;
    eng.Frame();
    EXPECT_FALSE(help.helpButtonTween->isOpen());
    // Called directly, past the hidden button: ShowHelp has to refuse by itself.
    help.controller->ShowHelp();
    EXPECT_FALSE(GateFlags::HelpActive);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(help.help->activeSelf());
    EXPECT_EQ(cameraPauses, 0);
    sphere->Animating = false;
    eng.Frame();
    EXPECT_TRUE(help.helpButtonTween->isOpen()) << "back when the animation ends";

    // In the menu there is no sphere: no help either.
    Sphere* played = sphere;
    // Only the pointer is cleared and type stays 2, so it is the missing sphere that must stop the
    // help.
    sphere = nullptr;
    eng.Frame();
    EXPECT_FALSE(help.helpButtonTween->isOpen());
    help.controller->ShowHelp();
    EXPECT_FALSE(GateFlags::HelpActive);
    sphere = played;
}

TEST_F(HelpOverlayTest, ReopeningStartsTheModelFromTheTopUpright) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        help.helpButton->Click();
        // In the second round the model was left at height 0, so the click has to lift it again
        // before any frame runs.
        EXPECT_FLOAT_EQ(modelHeight(), UIHelpButton::StartHeight);
        RunReal(1.5f);
        EXPECT_FLOAT_EQ(modelHeight(), 0.0f);
        EXPECT_GT(std::fabs(model()->transform().localEulerAngles().y), 1.0f) << "it spins";
        help.closeButton->Click();
        // Longer than the panels take to close, so the next round starts from a fully closed help.
        RunReal(1.0f);
        ASSERT_FALSE(GateFlags::HelpActive);
    }
}

// The overlay with no panel animations at all: nothing to wait for.
TEST(HelpWithoutPanels, HidesTheSphereAtOnceAndPutsTheModelAtRestAtTheNextStep) {
    // This test does without the fixture, so it resets the flags itself here and at the end.
    testsupport::ResetGateFlags();
    engine::HeadlessBackend backend(720, 1280, Frame);
    engine::Engine eng(backend);
    auto& scene = eng.scene();
    auto* sphereObj = scene.CreateObject("Sphere");
    Sphere* sphere = sphereObj->AddComponent<Sphere>();
    auto* helpRoot = scene.CreateObject("Help");
    helpRoot->SetActive(false);
    std::array<engine::GameObject*, 3> models{};
    for (auto*& m : models) {
        m = scene.CreateObject("Model");
        m->SetActive(false);
    }
    // The controller stands outside the Help object, which is inactive until the help opens.
    auto* c = scene.CreateObject("Help Controller")->AddComponent<UIHelpButton>();
    c->Help = helpRoot;
    c->HelpSpheres = models;
    c->CurrentSphere = [sphere] { return sphere; };
    // Type 3 picks models[2], the last one.
    c->CurrentSphereType = [] { return 3; };
    eng.Frame();
    c->ShowHelp();
    // Even with nothing to wait for, ShowHelp does not swap the spheres within the call; the frame
    // below does.
    EXPECT_TRUE(sphereObj->activeSelf());
    EXPECT_FALSE(models[2]->activeSelf());
    eng.Frame();
    EXPECT_FALSE(sphereObj->activeSelf());
    EXPECT_TRUE(models[2]->activeSelf());
    EXPECT_FLOAT_EQ(models[2]->transform().localPosition().y, 0.0f);
    // Closing is split the same way: the real sphere is back within the call, while the flag, the
    // time scale and the Help object are checked after one more frame.
    c->HideHelp();
    EXPECT_TRUE(sphereObj->activeSelf());
    eng.Frame();
    EXPECT_FALSE(GateFlags::HelpActive);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(helpRoot->activeSelf());
    eng.Shutdown();
    testsupport::ResetGateFlags();
}

} // namespace
