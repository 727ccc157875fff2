/*
 * Stores a box by centre and half-size and derives its corners on demand.
 */
#pragma once
#include "platform/engine/math/Vector3.h"

namespace engine {

// Axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    // Corners (0, 0, 0) and (4, 2, 2) give centre and extents (2, 1, 1).
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        // Points on the faces count as inside.
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

} // namespace engine
