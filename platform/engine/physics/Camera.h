#pragma once
// Perspective camera looking along its local +z, with +y up and +x to the right of the screen.
#include "platform/engine/math/Color.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct BloomSettings {
    bool enabled = true;
    float intensity = 0.0f;
    float threshold = 1.0f;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::FromRgb(0x101018);
    BloomSettings bloom;

    // The first active, enabled camera.
    static Camera* main();

    float aspect() const;
    // x, y in screen pixels (origin bottom left), z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector3 screen) const;
};

} // namespace engine
