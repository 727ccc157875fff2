// The inner body's win flash and the help overlay's spinning model sphere, on the headless
// clock: the flash follows game time and a reset ends it at once; the model turns on real
// time, also while game time stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "session/HelpSphere.h"
#include "session/SphereInnerColorController.h"
#include "tests/engine/EngineFixture.h"

namespace {

class InnerColor : public enginetest::EngineTest {
protected:
    InnerColor() {
        auto* body = scene().CreateObject("Inner Body");
        auto* r = body->AddComponent<engine::MeshRenderer>();
        material = std::make_shared<engine::Material>(engine::Color{0, 0, 0, 1});
        r->material = material;
        controller = body->AddComponent<SphereInnerColorController>();
        eng.Frame();
    }
    ~InnerColor() override { eng.Shutdown(); }
    float Grey() const { return material->GetColor("_Color").r; }
    void RunGameSeconds(float s) {
        const float until = engine::Time::time() + s - 1e-4f;
        while (engine::Time::time() < until) eng.Frame();
    }
    std::shared_ptr<engine::Material> material;
    SphereInnerColorController* controller;
};

TEST_F(InnerColor, WinFlashesWhiteAndFadesBackToBlack) {
    ASSERT_EQ(SphereInnerColorController::Instance, controller);
    controller->StartWinAnimation();
    struct Step {
        float after;
        float low, high;  // red channel (grey level) after `after` more game seconds
    };
    const Step steps[] = {{1.0f, 0.3f, 0.99f}, {1.02f, 1.0f, 1.0f}, {1.0f, 0.01f, 0.7f}, {1.1f, 0.0f, 0.0f}};
    for (const Step& s : steps) {
        RunGameSeconds(s.after);
        SCOPED_TRACE(::testing::Message() << "at " << engine::Time::time());
        EXPECT_GE(Grey(), s.low - 1e-4f);
        EXPECT_LE(Grey(), s.high + 1e-4f);
    }
    EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 1.0f);
}

TEST_F(InnerColor, ResetDuringTheWinIsBlackAtOnceWithNoLateFade) {
    // Restarted at every moment of the four seconds the flash takes.
    for (const float at : {0.0f, 0.5f, 1.99f, 2.5f, 3.9f}) {
        SCOPED_TRACE(at);
        controller->StartWinAnimation();
        RunGameSeconds(at);
        controller->Reset();
        EXPECT_EQ(material->GetColor("_Color"), (engine::Color{0, 0, 0, 1}));
        for (int i = 0; i < 250; ++i) {
            eng.Frame();
            ASSERT_EQ(Grey(), 0.0f) << "frame " << i << " after the reset";
        }
    }
}

TEST_F(InnerColor, FlashHaltsWhileGameTimeStandsStill) {
    controller->StartWinAnimation();
    RunGameSeconds(0.5f);
    const float reached = Grey();
    engine::Time::setTimeScale(0.0f);
    Frames(200);
    EXPECT_FLOAT_EQ(Grey(), reached);
    engine::Time::setTimeScale(1.0f);
}

class HelpSphereSpin : public enginetest::EngineTest {
protected:
    HelpSphereSpin() {
        obj = scene().CreateObject("Help Sphere");
        obj->SetActive(false);
        spin = obj->AddComponent<HelpSphere>();
        spin->Rotation = 45.0f;
        eng.Frame();
    }
    ~HelpSphereSpin() override { eng.Shutdown(); }
    // Turn about the local y axis since the upright pose, in degrees.
    float Yaw() const {
        const engine::Quaternion turn = engine::Quaternion::Inverse(upright) * obj->transform().localRotation();
        EXPECT_NEAR(std::fabs(turn.x) + std::fabs(turn.z), 0.0f, 1e-4f) << "about its own y axis only";
        return 2.0f * std::atan2(turn.y, turn.w) * 57.29578f;
    }
    engine::Quaternion upright;
    engine::GameObject* obj;
    HelpSphere* spin;
};

TEST_F(HelpSphereSpin, TurnsOnRealTimeFromItsUprightPose) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::setTimeScale(timeScale);
        obj->transform().setLocalEulerAngles({20.0f, 70.0f, 15.0f});  // left tilted from before
        obj->SetActive(true);
        EXPECT_NEAR(obj->transform().localEulerAngles().x, 0.0f, 1e-3f);
        EXPECT_NEAR(obj->transform().localEulerAngles().y, 0.0f, 1e-3f);
        EXPECT_NEAR(obj->transform().localEulerAngles().z, 15.0f, 1e-3f) << "only the z angle is kept";
        upright = obj->transform().localRotation();
        eng.Frame();
        EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "still on the frame it is activated";
        Frames(50);  // one real second at 0.02 s a frame
        EXPECT_NEAR(Yaw(), 45.0f, 0.05f);
        Frames(50);
        EXPECT_NEAR(Yaw(), 90.0f, 0.05f);
        obj->SetActive(false);
        Frames(20);
    }
    engine::Time::setTimeScale(1.0f);
}

} // namespace
