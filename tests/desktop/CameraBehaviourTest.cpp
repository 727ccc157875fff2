// The camera orbit on the headless engine: drag distances in reference pixels, the sense
// of the turns, the ray test that hands touches on the sphere to the sphere, the gates,
// and the tutorial's camera step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/CameraBehaviour.h"
#include "session/Tutorial.h"
#include "tests/support/GateFlags.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

std::shared_ptr<engine::Mesh> cube(float half) {
    auto m = std::make_shared<engine::Mesh>();
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : quads)
        for (uint32_t k : {q[0], q[1], q[2], q[0], q[2], q[3]}) m->triangles.push_back(k);
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

// Resets the game-wide flags the camera reads, before and after each test.
struct FlagsReset {
    FlagsReset() { clear(); }
    ~FlagsReset() { clear(); }
    static void clear() { testsupport::ResetGateFlags(); }
};

class CameraOrbit : public ::testing::Test {
protected:
    FlagsReset flags;
    // Frames of 25 ms so every frame holds at least one fixed step, as at 60 fps on a phone
    // the ray test comes within a frame or two.
    engine::HeadlessBackend backend{720, 1280, 0.025};
    engine::Engine eng{backend};
    CameraBehaviour* orbit = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* rig = nullptr;
    engine::GameObject* target = nullptr;

    void SetUp() override { build(); }

    void build() {
        auto& scene = eng.scene();
        scene.BeginLoad();
        target = scene.CreateObject("Target");
        auto* r = target->AddComponent<engine::MeshRenderer>();
        r->mesh = cube(1.0f);
        r->material = std::make_shared<engine::Material>();
        target->AddComponent<engine::MeshCollider>();
        auto* rigObj = scene.CreateObject("Rig");
        auto* camObj = scene.CreateObject("Camera", rigObj);
        camObj->transform().setLocalPosition({0, 0, -5});
        camera = camObj->AddComponent<engine::Camera>();
        orbit = rigObj->AddComponent<CameraBehaviour>();
        orbit->Target = &target->transform();
        rig = &rigObj->transform();
        scene.EndLoad();
        eng.Frame();
    }

    // A drag that begins off the sphere (near the lower left corner) unless told where,
    // holds still long enough for the ray test, then moves by `delta` in `steps` frames.
    void drag(Vector2 delta, Vector2 start = {60, 80}, int steps = 4, bool lift = true) {
        backend.PointerDown(0, start);
        eng.Frame();
        eng.Frame();
        for (int i = 1; i <= steps; ++i) {
            backend.PointerMove(0, start + delta * (static_cast<float>(i) / steps));
            eng.Frame();
        }
        if (lift) {
            backend.PointerUp(0, start + delta);
            eng.Frame();
        }
    }

    Vector2 screenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

float angleBetween(Vector3 a, Vector3 b) { return Vector3::Angle(a, b); }

struct HorizontalCase {
    int screenHeight;
    float expectedDegrees;
};

TEST_F(CameraOrbit, HorizontalDragTurnsByReferencePixels) {
    for (HorizontalCase c : {HorizontalCase{1280, 100.0f}, HorizontalCase{2560, 50.0f}}) {
        SCOPED_TRACE("screen height " + std::to_string(c.screenHeight));
        backend.SetScreenSize(c.screenHeight * 9 / 16, c.screenHeight);
        orbit->Reset();
        drag({100, 0});
        Vector3 expected = Quaternion::AngleAxis(c.expectedDegrees, Vector3::up()) * Vector3::forward();
        EXPECT_NEAR(angleBetween(rig->forward(), Vector3::forward()), c.expectedDegrees, 0.01f);
        EXPECT_NEAR((rig->forward() - expected).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR((rig->up() - Vector3::up()).magnitude(), 0.0f, 1e-4f) << "a horizontal drag keeps the up axis";
    }
}

TEST_F(CameraOrbit, DraggingUpTurnsByANegativeAngleAboutTheRightAxis) {
    drag({0, 30});
    Vector3 expected = Quaternion::AngleAxis(-30.0f, Vector3::right()) * Vector3::forward();
    EXPECT_NEAR((rig->forward() - expected).magnitude(), 0.0f, 1e-4f);
    EXPECT_GT(rig->forward().y, 0.0f);
    EXPECT_LT(camera->transform().position().y, 0.0f) << "the camera goes under the sphere, so it shows its lower side";
}

TEST_F(CameraOrbit, TheSphereFollowsTheFinger) {
    // The point of the sphere facing the camera moves the way the finger does.
    const Vector3 front{0, 0, -1};
    struct Case {
        Vector2 delta;
        Vector2 sense;
    };
    for (Case c : {Case{{40, 0}, {1, 0}}, Case{{-40, 0}, {-1, 0}}, Case{{0, 40}, {0, 1}}, Case{{0, -40}, {0, -1}}}) {
        orbit->Reset();
        Vector2 before = screenOf(front);
        drag(c.delta);
        Vector2 moved = screenOf(front) - before;
        EXPECT_GT(moved.x * c.sense.x + moved.y * c.sense.y, 10.0f) << "drag (" << c.delta.x << ", " << c.delta.y << ")";
    }
}

TEST_F(CameraOrbit, ADragThatBeganOnTheSphereNeverOrbits) {
    drag({300, 200}, {360, 640}, 8);  // from the screen centre, over the cube, far off it
    EXPECT_TRUE(orbit->raycast);
    EXPECT_NEAR((rig->forward() - Vector3::forward()).magnitude(), 0.0f, 1e-6f);
    // The next drag, off the sphere, orbits again.
    drag({50, 0});
    EXPECT_FALSE(orbit->raycast);
    EXPECT_NEAR(angleBetween(rig->forward(), Vector3::forward()), 50.0f, 0.01f);
}

TEST_F(CameraOrbit, OrbitingGoesOnAfterTwoFingersHaveLifted) {
    // Finger 0 goes down while the menu is up, so the camera tracks finger 1 at index 1;
    // then 0 and 1 lift. The tracked touch slides past the end of the list and must count
    // as gone, or no later touch is ever tracked.
    GateFlags::InMenu = true;
    backend.PointerDown(0, {60, 80});
    eng.Frame();
    GateFlags::InMenu = false;
    backend.PointerDown(1, {600, 80});
    eng.Frame();
    EXPECT_EQ(orbit->_touchId, 1);
    backend.PointerUp(0, {60, 80});
    eng.Frame();
    eng.Frame();
    backend.PointerUp(1, {600, 80});
    eng.Frame();
    eng.Frame();
    EXPECT_EQ(orbit->_touchId, -1);
    drag({100, 0});
    EXPECT_NEAR(angleBetween(rig->forward(), Vector3::forward()), 100.0f, 0.01f);
}

TEST_F(CameraOrbit, ASecondFingerIsIgnored) {
    backend.PointerDown(0, {60, 80});
    eng.Frame();
    eng.Frame();
    backend.PointerDown(1, {600, 80});
    eng.Frame();
    for (int i = 1; i <= 4; ++i) {
        backend.PointerMove(1, {600.0f + 20 * i, 80});
        eng.Frame();
    }
    EXPECT_EQ(orbit->_touchId, 0);
    EXPECT_NEAR((rig->forward() - Vector3::forward()).magnitude(), 0.0f, 1e-6f);
}

TEST_F(CameraOrbit, GatesStopOrbitingAndTouchTracking) {
    struct Gate {
        const char* name;
        void (*set)(CameraBehaviour&);
    };
    const Gate gates[] = {
        {"paused", [](CameraBehaviour&) { GateFlags::Paused = true; }},
        {"menu", [](CameraBehaviour&) { GateFlags::InMenu = true; }},
        {"help", [](CameraBehaviour&) { GateFlags::HelpActive = true; }},
        {"tutorial without camera", [](CameraBehaviour&) { GateFlags::TutorialPlaying = true; }},
        {"animating", [](CameraBehaviour& c) { c.StartAnimation(); }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        FlagsReset::clear();
        orbit->Reset();
        orbit->_touchId = -1;
        g.set(*orbit);
        drag({80, 40}, {60, 80}, 4, false);
        EXPECT_EQ(orbit->_touchId, -1);
        EXPECT_FALSE(orbit->mouseDown);
        EXPECT_NEAR((rig->forward() - Vector3::forward()).magnitude(), 0.0f, 1e-6f);
        FlagsReset::clear();
        orbit->StopAnimation();
        backend.PointerUp(0, {140, 120});
        eng.Frame();
        eng.Frame();
    }
}

TEST_F(CameraOrbit, ResetPutsTheRigBackAndSwitchesBloomOff) {
    drag({70, 20});
    camera->bloom.enabled = true;
    orbit->StartAnimation();
    orbit->Reset();
    EXPECT_EQ(rig->rotation(), Quaternion::identity());
    EXPECT_EQ(rig->position(), Vector3::zero());
    EXPECT_FALSE(camera->bloom.enabled);
    EXPECT_FALSE(orbit->animating);
}

TEST_F(CameraOrbit, TutorialCameraStepCompletesOnALongEnoughDrag) {
    // The squared drag counts the camera's depth (5) too: 122 px falls short, 123 px is enough.
    struct Case {
        float pixels;
        bool completes;
    };
    for (Case c : {Case{100, false}, Case{122, false}, Case{123, true}, Case{200, true}}) {
        SCOPED_TRACE(c.pixels);
        auto* tutorialObj = eng.scene().CreateObject("Tutorial");
        auto* tutorial = tutorialObj->AddComponent<Tutorial>();
        tutorial->steps.resize(2);
        tutorial->steps[0].CameraControls = true;
        tutorial->Play();
        drag({c.pixels, 0}, {60, 80}, 4, false);
        EXPECT_EQ(tutorial->currentStep, 0) << "nothing completes before the finger lifts";
        EXPECT_EQ(orbit->tutorialCompleteStep, c.completes);
        backend.PointerUp(0, {60 + c.pixels, 80});
        eng.Frame();
        EXPECT_EQ(tutorial->currentStep, c.completes ? 1 : 0);
        EXPECT_FALSE(orbit->tutorialCompleteStep);
        FlagsReset::clear();
        eng.scene().Destroy(tutorialObj);
        eng.Frame();
    }
}

} // namespace
