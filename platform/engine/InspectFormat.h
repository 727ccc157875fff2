#pragma once
// How inspected values read as text: floats in the shortest form that reads back the same,
// vectors and colours as "(a, b, c)", booleans as true/false.
#include <charconv>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace engine::InspectFormat {

inline std::string Of(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
inline std::string Of(double v) { return Of(static_cast<float>(v)); }
inline std::string Of(int v) { return std::to_string(v); }
inline std::string Of(bool v) { return v ? "true" : "false"; }
inline std::string Of(Vector2 v) { return "(" + Of(v.x) + ", " + Of(v.y) + ")"; }
inline std::string Of(Vector3 v) { return "(" + Of(v.x) + ", " + Of(v.y) + ", " + Of(v.z) + ")"; }
inline std::string Of(Quaternion q) { return "(" + Of(q.x) + ", " + Of(q.y) + ", " + Of(q.z) + ", " + Of(q.w) + ")"; }
inline std::string Of(Color c) { return "(" + Of(c.r) + ", " + Of(c.g) + ", " + Of(c.b) + ", " + Of(c.a) + ")"; }

} // namespace engine::InspectFormat
