#pragma once
// One of the game's spheres alone in a headless scene, seen by a camera straight ahead.
// Header-only, so benchmarks can use it without the test libraries.
#include "content/SphereBuilder.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GateFlags.h"

namespace testsupport {

struct GameSphereScene {
    engine::HeadlessBackend backend;
    engine::Engine engine{backend};
    Sphere* sphere = nullptr;
    engine::Camera* camera = nullptr;

    explicit GameSphereScene(LevelType kind) {
        ResetGateFlags();
        auto& scene = engine.scene();
        scene.BeginLoad();
        auto* cam = scene.CreateObject("Camera");
        cam->transform().setPosition({0, 0, -5});
        camera = cam->AddComponent<engine::Camera>();
        scene.CreateObject("Session")->AddComponent<SphereSwitcher>();
        sphere = content::BuildSphere(scene, kind).sphere;
        scene.EndLoad();
        engine.Frame();
    }
    ~GameSphereScene() {
        engine.Shutdown();
        ResetGateFlags();
    }
    GameSphereScene(const GameSphereScene&) = delete;
    GameSphereScene& operator=(const GameSphereScene&) = delete;
};

} // namespace testsupport
