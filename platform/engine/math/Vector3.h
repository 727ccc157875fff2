/*
 * Three-component float vector passed by value, the base for positions, directions and scales. The
 * named axes fix the convention used elsewhere: x right, y up, z forward. Near-zero lengths get
 * fixed answers in normalized and Angle, while operator/ divides as it is told. Equality is
 * approximate, so compare components when an exact match matters.
 */
#pragma once
#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is expected and lands at z = 0. The way
    // back loses z and must therefore be spelled out.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors of length 1e-5 or less normalise to zero rather than to noise.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping a and b flips the sign. Right crossed with up gives (0, 0, 1),
    // which is forward.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (Vector3{a.x - b.x, a.y - b.y, a.z - b.z}).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works per component, so the result may equal neither input. When one operand is NaN, fmin
    // and fmax return the other.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Keeps the result between a and b even when t overshoots.
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static float Angle(Vector3 from, Vector3 to) {
        // One root of the product replaces two separate roots. Right against up has dot 0 and
        // gives 90; the result is unsigned, from 0 to 180.
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Equal when the squared length of the difference is below 1e-5 squared.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }
    // Indices 0, 1 and 2 stand for x, y and z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // The reference points into this vector and must not outlive it.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

} // namespace engine
