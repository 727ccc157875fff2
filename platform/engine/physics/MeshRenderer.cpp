/*
 * Derives a world-aligned box from the mesh's stored local box without visiting vertices, so that
 * box must be current.
 */
#include "platform/engine/physics/MeshRenderer.h"

#include "platform/engine/scene/GameObject.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    Matrix4x4 m = transform().localToWorldMatrix();
    // No mesh gives a point-sized box at the object's origin.
    if (!mesh) return {m.MultiplyPoint({}), {}};
    const Bounds& b = mesh->bounds;
    Vector3 c = m.MultiplyPoint(b.center);
    // Extents of a transformed box: sum of the absolute transformed axes.
    Vector3 ex = m.MultiplyVector({b.extents.x, 0, 0});
    Vector3 ey = m.MultiplyVector({0, b.extents.y, 0});
    Vector3 ez = m.MultiplyVector({0, 0, b.extents.z});
    // Extents of 1 turned 45 degrees about y give x = 0.707 + 0.707 = 1.414.
    Vector3 e{std::fabs(ex.x) + std::fabs(ey.x) + std::fabs(ez.x), std::fabs(ex.y) + std::fabs(ey.y) + std::fabs(ez.y),
              std::fabs(ex.z) + std::fabs(ey.z) + std::fabs(ez.z)};
    return {c, e};
}

} // namespace engine
