#pragma once
// Triangle mesh in local space; bounds are kept up to date by RecalculateBounds.
#include <cstdint>
#include <vector>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle
    Bounds bounds;
    // Bumped on every change so backends know when to upload again.
    uint64_t version = 0;

    size_t triangleCount() const { return triangles.size() / 3; }
    void RecalculateBounds();
    void RecalculateNormals();
};

} // namespace engine
