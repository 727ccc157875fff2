/*
 * Builds, combines and applies affine transforms. TRS puts the rotated, scaled axes in the first
 * three columns and the translation in the fourth, which points pick up and vectors skip.
 */
#pragma once
// Column-major 4x4 matrix for transforms: m[col][row].
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
        Matrix4x4 out;
        // Each column is where a scaled axis lands after rotation, so scale acts first, then
        // rotation, then translation.
        Vector3 cx = r * Vector3{s.x, 0, 0};
        Vector3 cy = r * Vector3{0, s.y, 0};
        Vector3 cz = r * Vector3{0, 0, s.z};
        out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
        out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
        out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
        out.m[3][0] = t.x;  out.m[3][1] = t.y;  out.m[3][2] = t.z;  out.m[3][3] = 1;
        return out;
    }
    // The right-hand matrix acts first: a move by 5 along x times a scale by 2 takes x = 1 to 2,
    // then to 7.
    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
                r.m[c][row] = s;
            }
        return r;
    }
    // The bottom row is ignored and there is no divide by w, so this suits affine matrices, not
    // perspective ones.
    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    }
    // Scale still applies, so a direction may change length.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
};

} // namespace engine
