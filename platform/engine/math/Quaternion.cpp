/*
 * Builds, blends and takes apart rotations, with angles in degrees outside and radians inside.
 * Euler composes three AngleAxis turns and eulerAngles undoes them, so their axis order must
 * change together. LookRotation falls back on FromToRotation when the up vector gives it no
 * sideways direction.
 */
#include "platform/engine/math/Quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A zero axis would otherwise give a quaternion that is not of unit length.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // Quaternions hold half the angle: 90 degrees about up gives y and w both about 0.7071.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    Quaternion qx = AngleAxis(ex, Vector3::right());
    Quaternion qy = AngleAxis(ey, Vector3::up());
    Quaternion qz = AngleAxis(ez, Vector3::forward());
    // The rightmost turn acts first: z, then x, then y.
    return qy * qx * qz;
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // A quaternion and its negation are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing acos out of its domain.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // Negating one end keeps its rotation but makes the blend take the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine below approaches zero, so a straight blend, normalized
    // again, replaces the division.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return Normalize(r);
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // Up is parallel to forward, or zero, so the roll is left to the shortest turn.
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    // Up is rebuilt at right angles to forward, so the given one may be tilted.
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large enough to divide by. A half turn
    // about y has trace -1 and m11 = 1, so s is 4 and y is 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so a half turn about some
    // perpendicular axis is used; up steps in when the direction lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, which normalize to the half angle: at 90
    // degrees both are 1 and become 0.7071.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation = Ry * Rx * Rz.
    Quaternion q = Normalize(*this);
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding could push the sine past 1, where asin gives NaN.
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // This covers pitches within about 0.8 degrees of vertical.
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        ez = 0.0f;
        // In gimbal lock only y + z (or y - z) is defined; put it all in y.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    // fmod keeps the sign, so -30 needs the added 360 to become 330.
    auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0.0f ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

} // namespace engine
