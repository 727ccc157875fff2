#pragma once
#include <limits>

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class MeshCollider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    MeshCollider* collider = nullptr;
    Transform* transform = nullptr;
};

struct Physics {
    // Nearest hit on an active, enabled collider (either face of a triangle).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity());
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) {
        RaycastHit h;
        return Raycast(ray, h, maxDistance);
    }
};

} // namespace engine
