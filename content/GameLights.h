#pragma once
// The lights ride on the camera rig so the sphere is always lit from the same side of the
// screen; the win light is a glowing halo around the sphere, off until a win.
namespace engine {
class GameObject;
class Scene;
}

namespace content {

struct BuiltLights {
    engine::GameObject* stage = nullptr;    // the win light's parent, hidden with no sphere shown
    engine::GameObject* lightFX = nullptr;
};

BuiltLights BuildGameLights(engine::Scene& scene, engine::GameObject* rig);

} // namespace content
