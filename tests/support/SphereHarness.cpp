/*
 * Builds a small scene with the fixture sphere, its sounds and, if asked, a switcher, and plays
 * touches on it through the headless backend. Press, Move and Release send a pointer event and
 * then run frames, so the engine has handled the input when they return. The finger's position is
 * kept between calls, so Press has to come before Move and Release.
 */
#include "tests/support/SphereHarness.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"

namespace testsupport {

namespace {
std::shared_ptr<engine::AudioClip> clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->samples.assign(441, 0.0f);
    return c;
}
} // namespace

SphereHarness::SphereHarness(bool withSwitcher) {
    ResetGateFlags();
    auto& scene = engine.scene();
    scene.BeginLoad();
    f = FixtureSphere::Build(scene);
    auto* so = scene.CreateObject("Sounds");
    so->AddComponent<engine::AudioSource>()->playOnAwake = false;
    sounds = so->AddComponent<GameSounds>();
    sounds->RotationClip = clip("rotation");
    sounds->RotationStoppedClip = clip("rotationStopped");
    sounds->RotationCanceledClip = clip("rotationCanceled");
    if (withSwitcher) switcher = scene.CreateObject("Session")->AddComponent<SphereSwitcher>();
    scene.EndLoad();
    Frames(2);
}

SphereHarness::~SphereHarness() {
    // The engine shuts down before the gate flags are reset, so nothing it does while closing
    // comes after the reset.
    engine.Shutdown();
    ResetGateFlags();
}

void SphereHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
}

void SphereHarness::Press(engine::Vector2 p, int id) {
    (id == 0 ? pos0_ : pos1_) = p;
    backend.PointerDown(id, p);
    Frames(3);
}

void SphereHarness::Move(engine::Vector2 step, int frames, int id) {
    // Finger 0 has its own position and every other id shares pos1_. The steps add up: {2, 0} over
    // 10 frames ends 20 pixels to the right.
    engine::Vector2& p = id == 0 ? pos0_ : pos1_;
    for (int i = 0; i < frames; ++i) {
        p += step;
        backend.PointerMove(id, p);
        Frames(1);
    }
}

void SphereHarness::Release(int id) {
    backend.PointerUp(id, id == 0 ? pos0_ : pos1_);
    Frames(1);
}

// Leaves DragAndDropSpeed at 1 afterwards. The finger rests for 30 frames before it lifts.
void SphereHarness::SlowTurn(engine::Vector2 step, int frames) {
    sphere().DragAndDropSpeed = 1.0f;
    Press(f.ScreenPoint({0, 0, -1}));
    Move(step, frames);
    Frames(30);
    ReleaseAndSettle();
}

void SphereHarness::ReleaseAndSettle(int id) {
    Release(id);
    RunUntilIdle();
}

void SphereHarness::RunUntilIdle(int maxFrames) {
    // Gives up quietly after maxFrames, so a test that depends on the sphere being at rest should
    // check these flags itself.
    for (int i = 0; i < maxFrames && (f.sphere->snapping || f.sphere->reverting || f.sphere->randomRotatingGroup); ++i)
        Frames(1);
}

} // namespace testsupport
