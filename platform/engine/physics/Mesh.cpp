/*
 * Rebuilds a mesh's box and normals from its vertices and triangles; callers run these after
 * editing the geometry.
 */
#include "platform/engine/physics/Mesh.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
    } else {
        // Starts from a real vertex, since starting from zero would pull the origin into the box.
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const auto& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds = Bounds::FromMinMax(lo, hi);
    }
    ++version;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vector3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]], c = vertices[triangles[i + 2]];
        // Clockwise winding seen from the front, as the engine's left-handed convention has it.
        Vector3 n = Vector3::Cross(b - a, c - a);
        // n is still as long as twice the triangle's area, so larger triangles weigh more at
        // shared vertices.
        for (int k = 0; k < 3; ++k) normals[triangles[i + k]] += n;
    }
    for (auto& n : normals) n = n.normalized();
    ++version;
}

} // namespace engine
