#pragma once
// A lit ball of latitude and longitude bands for the drawing tests, every triangle with
// corners of its own (as the sphere's pieces are cut), facing outwards.
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/engine/physics/Mesh.h"

namespace testing_support {

inline std::shared_ptr<engine::Mesh> BandedBall(float radius, int bands, int segments) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float pi = 3.14159265f;
    auto at = [&](int i, int j) {
        const float theta = pi * static_cast<float>(i) / static_cast<float>(bands);
        const float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(segments);
        return engine::Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    auto add = [&](engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) {
        if (engine::Vector3::Dot(engine::Vector3::Cross(b - a, c - a), a + b + c) < 0.0f) std::swap(b, c);
        for (engine::Vector3 p : {a, b, c}) {
            mesh->triangles.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(p * radius);
            mesh->normals.push_back(p);
        }
    };
    // The poles' bands are fans: their other halves would have no area.
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < segments; ++j) {
            if (i != 0) add(at(i, j), at(i, j + 1), at(i + 1, j));
            if (i != bands - 1) add(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
        }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace testing_support
