/*
 * Unit direction makes the argument of GetPoint a true distance from the origin.
 */
#pragma once
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
