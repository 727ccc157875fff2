#include "content/ReplaySpheres.h"

#include <memory>

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Mesh.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"

namespace content {
namespace {

// Only the bounds of a mesh: what a replay reads of it.
std::shared_ptr<engine::Mesh> boundsOnly(const engine::Mesh* mesh) {
    auto kept = std::make_shared<engine::Mesh>();
    if (mesh) kept->bounds = mesh->bounds;
    return kept;
}

class StandaloneReplaySphere : public ReplaySphere {
public:
    explicit StandaloneReplaySphere(LevelType kind) : sphere_(kind) {
        sphere_.sphere().Silent = true;
        // A replay turns rings and reads where the pieces and sides lie; it draws nothing and
        // casts no rays. The service keeps its spheres for the whole run, so their triangles go.
        engine::GameObject& root = *sphere_.built().object;
        for (auto* collider : root.GetComponentsInChildren<engine::MeshCollider>(true))
            collider->sharedMesh = boundsOnly(collider->mesh());
        for (auto* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true))
            renderer->mesh = boundsOnly(renderer->mesh.get());
    }
    Sphere& sphere() override { return sphere_.sphere(); }

private:
    StandaloneSphere sphere_;
};

} // namespace

ReplaySphereFactory ReplaySpheres() {
    return [](LevelType kind) -> std::unique_ptr<ReplaySphere> { return std::make_unique<StandaloneReplaySphere>(kind); };
}

} // namespace content
