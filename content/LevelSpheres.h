#pragma once
// The levels' spheres, all made with the scene or each on its first need (the menu first
// showing it, the level played, a saved game checked against it). One made later stands
// where the scene would have put it, wakes, hides as the scene hides its spheres, and is
// then handed to everything that holds the scene's spheres.
#include <functional>
#include <vector>

#include "content/SphereBuilder.h"

namespace engine {
class Scene;
}

namespace content {

class LevelSpheres {
public:
    using Handler = std::function<void(int level, const BuiltSphere&)>;

    explicit LevelSpheres(engine::Scene& scene) : scene_(&scene) {}

    void MakeAll();
    // The level's sphere, made now if it was not yet.
    const BuiltSphere& Make(int level);
    // Those made so far; the others are empty.
    const BuiltSpheres& Made() const { return built_; }

    // Run for each sphere made on need: while it is still being made (before it wakes, as
    // the scene's own copies of it are made), then once it is awake.
    std::vector<Handler> WhileMaking;
    std::vector<Handler> OnceMade;

private:
    engine::Scene* scene_;
    BuiltSpheres built_;
};

} // namespace content
