#pragma once
// An engine on the headless backend with the fixture sphere, sounds and a session
// switcher, and helpers that drive touches frame by frame as a finger would.
#include <memory>
#include <string>

#include "platform/engine/scene/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/GameSounds.h"
#include "session/SphereSwitcher.h"
#include "tests/support/FixtureSphere.h"
#include "tests/support/GateFlags.h"

namespace testsupport {

class SphereHarness {
public:
    explicit SphereHarness(bool withSwitcher = true);
    ~SphereHarness();

    engine::HeadlessBackend backend;
    engine::Engine engine{backend};
    FixtureSphere f;
    GameSounds* sounds = nullptr;
    SphereSwitcher* switcher = nullptr;

    Sphere& sphere() const { return *f.sphere; }
    void Frames(int n = 1);

    // The finger goes down, and the pick has been made when this returns.
    void Press(engine::Vector2 at, int id = 0);
    // Moves by `step` pixels in each of `frames` frames.
    void Move(engine::Vector2 step, int frames = 1, int id = 0);
    void Release(int id = 0);
    // Releases and runs frames until the snap is over.
    void ReleaseAndSettle(int id = 0);
    // A slow drag over the front slot at one degree per pixel, then the snap.
    void SlowTurn(engine::Vector2 step, int frames);
    void RunUntilIdle(int maxFrames = 600);
    engine::Vector2 at(int id = 0) const { return id == 0 ? pos0_ : pos1_; }

    int Played(const std::string& clip) { return backend.audio().CountPlayed(clip); }

private:
    engine::Vector2 pos0_, pos1_;
};

} // namespace testsupport
