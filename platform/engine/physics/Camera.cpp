/*
 * Converts between screen pixels and world space for a perspective camera, and finds the camera in
 * use. Both directions map the screen to -1..1 and scale by the tangent of half the vertical field
 * of view, so a change to one must be matched in the other.
 */
#include "platform/engine/physics/Camera.h"

#include <cmath>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/input/Input.h"

namespace engine {

Camera* Camera::main() {
    Camera* found = nullptr;
    Engine::Current().scene().ForEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

float Camera::aspect() const {
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

namespace {
// z is 1 rather than the length being 1, so multiplying by a depth lands on that depth. With 800
// by 600 pixels and 90 degrees, pixel (800, 300) gives (1.333, 0, 1).
Vector3 viewDirection(const Camera& cam, float sx, float sy) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float nx = w > 0 ? 2.0f * sx / w - 1.0f : 0.0f;
    float ny = h > 0 ? 2.0f * sy / h - 1.0f : 0.0f;
    float t = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {nx * t * cam.aspect(), ny * t, 1.0f};
}
} // namespace

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    Vector3 local = viewDirection(*this, s.x, s.y) * s.z;
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Avoids dividing by almost zero in the camera's own plane. Points behind keep a negative z,
    // which callers should test.
    if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
    float nx = local.x / (local.z * t * aspect());
    float ny = local.y / (local.z * t);
    return {(nx + 1.0f) * 0.5f * Screen::width(), (ny + 1.0f) * 0.5f * Screen::height(), local.z};
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    // Distances along the ray count from the near plane.
    Vector3 origin = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    Vector3 dir = (transform().rotation() * viewDirection(*this, s.x, s.y)).normalized();
    return {origin, dir};
}

} // namespace engine
