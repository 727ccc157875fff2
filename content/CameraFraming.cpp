/*
 * Places the camera for the ball: each late update takes the camera's current field of view and
 * aspect and rewrites its local position, so a turned or resized screen is soon framed again.
 */
#include "content/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Mathf.h"

namespace content {

float CameraFraming::DistanceFor(float verticalFov, float aspect, float radius, float fill) {
    float halfV = verticalFov * 0.5f * engine::Mathf::Deg2Rad;
    float halfH = std::atan(std::tan(halfV) * aspect);
    // At 40 degrees and 9:16 the width is narrower, so radius 1 and fill 0.66 give about 7.5; at
    // 16:9 the height decides, giving about 4.3.
    float half = std::min(halfV, halfH);
    // The ball's silhouette spans `fill` of the view's half-angle tangent.
    return radius / std::sin(std::atan(std::tan(half) * fill));
}

void CameraFraming::LateUpdate() {
    auto* cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) return;
    float d = std::max(MinimumDistance, DistanceFor(cam->fieldOfView, cam->aspect(), Radius, Fill));
    transform().setLocalPosition({0.0f, 0.0f, -d});
}

} // namespace content
