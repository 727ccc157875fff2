// Costs of the puzzle core on the eight-colour sphere: one frame step during a drag, one
// fixed step with the win test, saving to JSON and loading from it.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "tests/support/GameSphereScene.h"

namespace {

struct World : testsupport::GameSphereScene {
    World() : GameSphereScene(LevelType::EightColors) { sphere->MinimumDetectedMovement = 10.0f; }

    SphereSegment* front() const {
        SphereSegment* f = sphere->segments.front();
        for (SphereSegment* s : sphere->segments)
            if (s->Center().z < f->Center().z) f = s;
        return f;
    }
    // On screen, the segment nearest the camera.
    engine::Vector2 centre() const {
        engine::Vector3 s = camera->WorldToScreenPoint(front()->Center());
        return {s.x, s.y};
    }
    // A unit screen direction in which the front segment turns a ring (the camera is not turned).
    engine::Vector2 along() const {
        SphereSegment* f = front();
        engine::Vector3 d = f->GetDirections(f->_directionIDs.at(0)).at(0);
        return engine::Vector2{d.x, d.y}.normalized();
    }
    // Finger down on the front and moved until a group turns.
    bool StartDrag() {
        engine::Vector2 p = centre();
        backend.PointerDown(0, p);
        for (int i = 0; i < 3; ++i) engine.Frame();
        for (int i = 0; i < 5 && !sphere->selectedGroup; ++i) {
            p += along() * 5.0f;
            backend.PointerMove(0, p);
            engine.Frame();
        }
        return sphere->selectedGroup != nullptr;
    }
};

// The sphere's frame step alone, turning the ring by 4 px of finger movement each call.
void BM_FrameStepDuringDrag(benchmark::State& state) {
    World w;
    if (!w.StartDrag()) {
        state.SkipWithError("no group chosen");
        return;
    }
    bool circular = state.range(0) != 0;
    engine::Vector2 dir = w.along();
    w.sphere->useOriginalDirection = !circular;
    w.sphere->canChangeControls = false;
    float sense = 1.0f;
    int n = 0;
    for (auto _ : state) {
        // The touch is held: what moves the ring is the position seen last frame.
        engine::Vector2 back = dir * (-4.0f * sense);
        w.sphere->previousMousePosition.x = w.sphere->mousePosition.x + back.x;
        w.sphere->previousMousePosition.y = w.sphere->mousePosition.y + back.y;
        w.sphere->Update();
        if (++n % 50 == 0) sense = -sense;
    }
    benchmark::DoNotOptimize(w.sphere->selectedGroup->Angle());
}
BENCHMARK(BM_FrameStepDuringDrag)->Arg(0)->Arg(1)->ArgName("circular");

// A whole headless engine frame during a drag (pointer move, fixed steps, frame step), as an
// upper bound. In the circular drag each fixed step casts a ray to follow the finger.
void BM_EngineFrameDuringDrag(benchmark::State& state) {
    World w;
    if (!w.StartDrag()) {
        state.SkipWithError("no group chosen");
        return;
    }
    w.sphere->useOriginalDirection = state.range(0) == 0;
    w.sphere->canChangeControls = false;
    engine::Vector2 dir = w.along();
    engine::Vector2 p = w.centre() + dir * 10.0f;
    float sense = 1.0f;
    int n = 0;
    for (auto _ : state) {
        p += dir * (3.0f * sense);
        w.backend.PointerMove(0, p);
        w.engine.Frame();
        if (++n % 40 == 0) sense = -sense;
    }
}
BENCHMARK(BM_EngineFrameDuringDrag)->Arg(0)->Arg(1)->ArgName("circular");

// One fixed step with no new touch, then the win test as the game animator asks it.
void BM_FixedStepWithWinTest(benchmark::State& state) {
    World w;
    w.sphere->Rotations = 1;  // so the win test goes all the way to the sides
    for (auto _ : state) {
        w.sphere->FixedUpdate();
        benchmark::DoNotOptimize(w.sphere->SphereGotAssembled());
    }
}
BENCHMARK(BM_FixedStepWithWinTest);

// The fixed step of a new touch: the ray cast pick.
void BM_FixedStepPick(benchmark::State& state) {
    World w;
    engine::Vector2 c = w.centre();
    w.sphere->mousePosition = {c.x, c.y, 4.0f};
    for (auto _ : state) {
        w.sphere->mouseDown = true;
        w.sphere->FixedUpdate();
    }
    if (!w.sphere->selectedSegment) state.SkipWithError("the pick hit nothing");
}
BENCHMARK(BM_FixedStepPick);

void BM_SaveAndWriteJson(benchmark::State& state) {
    World w;
    for (int i = 0; i < 20; ++i) w.sphere->RotateRandomGroup();
    w.sphere->randomRotatingGroup = nullptr;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = w.sphere->Save().ToJson();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndWriteJson);

void BM_ParseJsonAndLoad(benchmark::State& state) {
    World w;
    for (int i = 0; i < 20; ++i) w.sphere->RotateRandomGroup();
    std::string text = w.sphere->Save().ToJson();
    for (auto _ : state) {
        SphereState s;
        if (!SphereState::FromJson(text, s) || !w.sphere->Load(s)) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_ParseJsonAndLoad);

} // namespace
