#include "content/StandaloneSphere.h"

#include <chrono>

#include "session/SphereInnerColorController.h"

namespace content {

StandaloneSphere::StandaloneSphere(LevelType kind)
    : gameInnerColor_(SphereInnerColorController::Instance), engine_(backend_) {
    auto& scene = engine_.scene();
    scene.BeginLoad();
    const auto t0 = std::chrono::steady_clock::now();
    built_ = BuildSphere(scene, kind);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    scene.EndLoad();
}

StandaloneSphere::~StandaloneSphere() {
    // The engine goes after this body: its objects' OnDestroy runs first, then the
    // controller of the game's own sphere is handed back.
    engine_.Shutdown();
    SphereInnerColorController::Instance = gameInnerColor_;
}

} // namespace content
