#pragma once
// The Sphere component's editor values, the same for every level's sphere.
#include <cstdint>

class Sphere;

namespace content {

struct SphereEditorValues {
    // About 3 mm of finger travel on a phone before the drag picks a ring: less and the
    // direction is mostly jitter of the touch, more and the ring lags behind the finger.
    float MinimumDetectedMovement = 30.0f;
    // A release within a quarter second of the touch is a flick and goes on to the next
    // quarter turn; a deliberate drag takes longer than that.
    float MaximumSwipeDuration = 0.25f;
    float DragAndDropSpeed = 0.33f;          // 273 reference pixels (about 3 cm) make a quarter turn
    float CircularDragAndDropSpeed = 0.33f;
    float SnapSpeed = 180.0f;
    float RevertSpeed = 360.0f;
    int32_t MaximumRandomRotationSteps = 3;
    float RandomRotationDuration = 0.1f;
    float RotationAudioAngle = 22.5f;
};

inline constexpr SphereEditorValues SphereValues{};

void ApplyEditorValues(Sphere& sphere, const SphereEditorValues& values = SphereValues);

} // namespace content
