/*
 * Two-component float vector passed by value, with lengths, angles, interpolation and arithmetic.
 * Lengths build on sqrMagnitude, and normalized and Angle give near-zero input a fixed answer
 * instead of dividing by a tiny number. Equality is approximate and so not transitive, which makes
 * it unfit for hashing.
 */
#pragma once
#include <cmath>

#include "platform/engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // {3, 4} gives {0.6, 0.8}; a length of 1e-5 or less gives zero, so callers can't count on
        // unit length.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (Vector2{a.x - b.x, a.y - b.y}).magnitude(); }
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the quotient just past 1, where acos would return NaN.
        float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Never extrapolates: from {0, 0} to {10, 0}, a t of 1.5 gives {10, 0}.
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Equal when the squared length of the difference is below 1e-5 squared.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
    // A NaN component makes == false, so such a vector differs even from itself.
    bool operator!=(Vector2 o) const { return !(*this == o); }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

} // namespace engine
