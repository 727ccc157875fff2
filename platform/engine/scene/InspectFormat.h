#pragma once
// How inspected values read as text: floats in the shortest form that reads back the same,
// vectors and colours as "(a, b, c)", booleans as true/false.
#include <charconv>
#include <initializer_list>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine::InspectFormat {

inline std::string Of(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
inline std::string Of(double v) { return Of(static_cast<float>(v)); }
inline std::string Of(int v) { return std::to_string(v); }
inline std::string Of(bool v) { return v ? "true" : "false"; }
// "(a, b, ...)". Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
inline std::string Tuple(std::initializer_list<float> values) {
    std::string text = "(";
    for (float v : values) {
        if (text.size() > 1) text += ", ";
        text += Of(v);
    }
    text += ")";
    return text;
}
inline std::string Of(Vector2 v) { return Tuple({v.x, v.y}); }
inline std::string Of(Vector3 v) { return Tuple({v.x, v.y, v.z}); }
inline std::string Of(Quaternion q) { return Tuple({q.x, q.y, q.z, q.w}); }
inline std::string Of(Color c) { return Tuple({c.r, c.g, c.b, c.a}); }

} // namespace engine::InspectFormat
