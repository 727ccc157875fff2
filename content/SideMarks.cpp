/*
 * Picks a shape for each side colour, sizes it to its patch and turns it into a mesh lying just
 * above the sphere. A mark starts as flat triangles in a unit square, is split until its edges are
 * short, and is then projected onto the lifted sphere. The size found by MarkHalfSize is what
 * MeshMark expects as its half-width, and both take the patch's middle as a direction from the
 * sphere's centre.
 */
#include "content/SideMarks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/math/Vector2.h"

using engine::Vector2;
using engine::Vector3;

namespace content {

// Each colour has a shape no other colour uses, which is what lets the marks stand in for colour.
// The return after the switch catches values outside the enumeration.
MarkShape ShapeOf(SideColor color) {
    switch (color) {
    case SideColor::White: return MarkShape::Dot;
    case SideColor::Red: return MarkShape::Bar;
    case SideColor::Yellow: return MarkShape::Triangle;
    case SideColor::Blue: return MarkShape::Ring;
    case SideColor::Purple: return MarkShape::Cross;
    case SideColor::Black: return MarkShape::Square;
    case SideColor::Orange: return MarkShape::Star;
    case SideColor::Green: return MarkShape::Diamond;
    }
    return MarkShape::Dot;
}

const char* MarkName(MarkShape shape) {
    switch (shape) {
    case MarkShape::Dot: return "Dot";
    case MarkShape::Bar: return "Bar";
    case MarkShape::Triangle: return "Triangle";
    case MarkShape::Ring: return "Ring";
    case MarkShape::Cross: return "Cross";
    case MarkShape::Square: return "Square";
    case MarkShape::Star: return "Star";
    case MarkShape::Diamond: return "Diamond";
    }
    return "Dot";
}

// Works in the plane touching the sphere at `middle`, which must be a unit vector. An edge plane
// at right angles to that plane and 0.1 away gives an inner radius of 0.1 and a half-width of
// 0.065; at 0.05 the result 0.0325 is raised to Smallest. An empty region gives Largest, because
// the search starts from the radius that yields it.
float MarkHalfSize(const Region& region, Vector3 middle) {
    // The nearest edge: each plane's distance from the middle, measured along the sphere.
    float inner = SideMarkValues::Largest / SideMarkValues::OfPatch;
    for (const HalfSpace& h : region) {
        // Removes the part of the normal that points along `middle`. The length left over tells
        // how fast the distance falls when moving along the surface, so distance divided by it is
        // the way to the edge. A middle behind the plane counts as distance 0.
        const Vector3 along = h.normal - middle * Vector3::Dot(h.normal, middle);
        const float slope = along.magnitude();
        if (slope < 1e-4f) continue;  // a plane facing the middle bounds nothing near it
        inner = std::min(inner, std::max(0.0f, h.Distance(middle)) / slope);
    }
    return std::clamp(inner * SideMarkValues::OfPatch, SideMarkValues::Smallest, SideMarkValues::Largest);
}

namespace {

constexpr float Pi = 3.14159265f;

// Flat triangles in the shape's own plane, x right and y up, within [-1, 1].
struct Flat {
    // Three points in a row make one triangle; no points are shared, so the count is always a
    // multiple of three.
    std::vector<Vector2> points;
    void tri(Vector2 a, Vector2 b, Vector2 c) { points.insert(points.end(), {a, b, c}); }
    void quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    void rect(float x0, float y0, float x1, float y1) { quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}); }
    // A fan round the centre through radii alternating by `radius(i)`.
    template <class R>
    void fan(int n, float turn, R radius) {
        // The last step asks for radius(n), which must equal radius(0) for the outline to close.
        // Alternating radii therefore need an even n, as with the star's 10 and the diamond's 4.
        for (int i = 0; i < n; ++i) {
            const float a0 = turn + 2 * Pi * i / n, a1 = turn + 2 * Pi * (i + 1) / n;
            const float r0 = radius(i), r1 = radius(i + 1);
            tri({0, 0}, {r0 * std::cos(a0), r0 * std::sin(a0)}, {r1 * std::cos(a1), r1 * std::sin(a1)});
        }
    }
};

Flat flatShape(MarkShape shape) {
    Flat f;
    switch (shape) {
    case MarkShape::Dot: f.fan(28, 0, [](int) { return 0.8f; }); break;
    case MarkShape::Bar: f.rect(-1.0f, -0.3f, 1.0f, 0.3f); break;
    case MarkShape::Triangle: f.fan(3, Pi / 2, [](int) { return 1.0f; }); break;
    case MarkShape::Ring:
        for (int i = 0; i < 28; ++i) {
            const float a0 = 2 * Pi * i / 28, a1 = 2 * Pi * (i + 1) / 28;
            const Vector2 o0{std::cos(a0), std::sin(a0)}, o1{std::cos(a1), std::sin(a1)};
            f.quad(o0 * 0.5f, o0 * 0.95f, o1 * 0.95f, o1 * 0.5f);
        }
        break;
    // The upright is two pieces above and below the bar, so no triangles overlap in the middle.
    case MarkShape::Cross:
        f.rect(-1.0f, -0.27f, 1.0f, 0.27f);
        f.rect(-0.27f, -1.0f, 0.27f, -0.27f);
        f.rect(-0.27f, 0.27f, 0.27f, 1.0f);
        break;
    case MarkShape::Square: f.rect(-0.72f, -0.72f, 0.72f, 0.72f); break;
    // A quarter turn puts point 0 at the top. Even points are the star's five tips at radius 1 and
    // odd ones its notches at 0.42; the diamond likewise reaches 1 up and down but 0.65 sideways.
    case MarkShape::Star: f.fan(10, Pi / 2, [](int i) { return i % 2 ? 0.42f : 1.0f; }); break;
    case MarkShape::Diamond: f.fan(4, Pi / 2, [](int i) { return i % 2 ? 0.65f : 1.0f; }); break;
    }
    return f;
}

} // namespace

std::shared_ptr<engine::Mesh> MeshMark(MarkShape shape, Vector3 middle, float halfSize, Vector3 origin) {
    const Vector3 n = middle.normalized();
    // Upright where it can be: the plane's x runs round the sphere's y axis.
    Vector3 x = Vector3::Cross(Vector3::up(), n);
    // At the poles `up` and the normal are parallel and their cross product vanishes, so another
    // axis has to give the x direction.
    if (x.sqrMagnitude() < 1e-6f) x = Vector3::Cross(Vector3::forward(), n);
    x = x.normalized();
    const Vector3 y = Vector3::Cross(n, x);
    auto mesh = std::make_shared<engine::Mesh>();
    Flat f = flatShape(shape);
    // A long flat triangle would dip under the curved patch in its middle: split until every
    // edge is short enough (0.1 across, a sag of 0.00125) to stay well under the lift.
    const float longest = 0.1f / std::max(halfSize, 1e-3f);
    for (bool split = true; split;) {
        split = false;
        Flat finer;
        for (size_t i = 0; i < f.points.size(); i += 3) {
            const Vector2 a = f.points[i], b = f.points[i + 1], c = f.points[i + 2];
            if (std::max({(b - a).magnitude(), (c - b).magnitude(), (a - c).magnitude()}) <= longest) {
                finer.tri(a, b, c);
                continue;
            }
            split = true;
            // Joining the edge midpoints gives four triangles of half the size, so each pass
            // halves the long edges and the loop is sure to end.
            const Vector2 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
            finer.tri(a, ab, ca);
            finer.tri(ab, b, bc);
            finer.tri(ca, bc, c);
            finer.tri(ab, bc, ca);
        }
        f = std::move(finer);
    }
    for (size_t i = 0; i < f.points.size(); i += 3) {
        // Wound to face outwards, whichever way the flat triangle ran.
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vector2 q = f.points[i + k] * halfSize;
            // Normalising moves the flat point onto the unit sphere, and Lift then raises it to
            // 1.004, above the patch.
            p[k] = (n + x * q.x + y * q.y).normalized() * SideMarkValues::Lift;
        }
        if (Vector3::Dot(Vector3::Cross(p[1] - p[0], p[2] - p[0]), n) < 0) std::swap(p[1], p[2]);
        for (const Vector3& v : p) {
            // Each corner gets its own vertex, so the index is simply the vertex count before the
            // push.
            mesh->triangles.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(v - origin);
            // The normal comes from the position on the sphere, before `origin` is taken off, so
            // the mark is shaded as round rather than flat.
            mesh->normals.push_back(v.normalized());
        }
    }
    mesh->RecalculateBounds();
    ++mesh->version;
    return mesh;
}

} // namespace content
