#pragma once
// Keeps the sphere filling the same share of the screen in portrait and landscape: moves
// the camera along its own axis so a ball of `Radius` fits `Fill` of the narrower view.
#include "platform/engine/scene/Component.h"

namespace content {

class CameraFraming : public engine::Component {
public:
    float Radius = 1.0f;
    float Fill = 0.66f;          // share of the narrower side of the screen, leaving room for the display
    float MinimumDistance = 2.0f;

    // Distance from the centre of the ball for a vertical field of view and an aspect ratio.
    static float DistanceFor(float verticalFov, float aspect, float radius, float fill);

    void LateUpdate() override;
};

} // namespace content
