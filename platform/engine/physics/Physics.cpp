/*
 * Casts rays against mesh colliders and keeps the nearest triangle hit. A bounding sphere test
 * comes first, and meshes that pass it have their triangles moved to world space and tested one by
 * one. The sphere relies on the mesh's stored bounds, so stale bounds can hide triangles from the
 * ray.
 */
#include "platform/engine/physics/Physics.h"

#include <cmath>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"

namespace engine {

// The result is borrowed from the shared pointer that holds it, and may be null.
const Mesh* MeshCollider::mesh() const {
    if (sharedMesh) return sharedMesh.get();
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) return r->mesh.get();
    return nullptr;
}

namespace {

// Moller-Trumbore; returns the distance along the ray or a negative value. Edges count
// a hair wide, so that a ray along the edge two meshes share cannot slip between them.
float intersect(const Ray& ray, Vector3 a, Vector3 b, Vector3 c) {
    const float eps = 1e-7f, edge = 1e-4f;
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(ray.direction, e2);
    float det = Vector3::Dot(e1, p);
    // A determinant near zero means a ray parallel to the triangle, or a triangle without area.
    // Testing the absolute value lets both faces count.
    if (std::fabs(det) < eps) return -1.0f;
    float inv = 1.0f / det;
    Vector3 s = ray.origin - a;
    float u = Vector3::Dot(s, p) * inv;
    if (u < -edge || u > 1.0f + edge) return -1.0f;
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(ray.direction, q) * inv;
    if (v < -edge || u + v > 1.0f + edge) return -1.0f;
    // Negative when the triangle lies behind the origin, which Raycast rejects.
    return Vector3::Dot(e2, q) * inv;
}

bool rayHitsSphere(const Ray& ray, Vector3 centre, float radius) {
    Vector3 oc = ray.origin - centre;
    float b = Vector3::Dot(oc, ray.direction);
    float c = oc.sqrMagnitude() - radius * radius;
    // Misses when the origin is outside and the centre behind; otherwise the discriminant decides.
    // From (0, 0, -5) along +z at a unit sphere on the origin, b = -5 and c = 24, so 25 - 24 = 1
    // is a hit. This form needs a unit direction.
    return !(c > 0.0f && b > 0.0f) && b * b - c >= 0.0f;
}

} // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    bool any = false;
    float best = maxDistance;
    Engine::Current().scene().ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (MeshCollider* col : o.GetComponents<MeshCollider>()) {
            if (!col->enabled()) continue;
            const Mesh* m = col->mesh();
            if (!m || m->triangles.empty()) continue;
            Matrix4x4 w = o.transform().localToWorldMatrix();
            Vector3 wc = w.MultiplyPoint(m->bounds.center);
            Vector3 s = o.transform().lossyScale();
            // The largest axis scale is used because an unevenly scaled mesh can reach that far
            // from its centre.
            float scale = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
            if (!rayHitsSphere(ray, wc, m->bounds.extents.magnitude() * scale + 1e-4f)) continue;
            for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
                Vector3 a = w.MultiplyPoint(m->vertices[m->triangles[i]]);
                Vector3 b = w.MultiplyPoint(m->vertices[m->triangles[i + 1]]);
                Vector3 c = w.MultiplyPoint(m->vertices[m->triangles[i + 2]]);
                float t = intersect(ray, a, b, c);
                // Strict, so a hit exactly at maxDistance is left out and the first of two equal
                // hits stays. A miss leaves hit untouched.
                if (t >= 0.0f && t < best) {
                    best = t;
                    any = true;
                    hit.distance = t;
                    hit.point = ray.GetPoint(t);
                    // Follows the winding and is not turned towards the ray, so a back-face hit
                    // has a normal pointing along it.
                    hit.normal = Vector3::Cross(b - a, c - a).normalized();
                    hit.collider = col;
                    hit.transform = &o.transform();
                }
            }
        }
    });
    return any;
}

} // namespace engine
