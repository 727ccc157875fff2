/*
 * Copies the nine tuning values one by one into the Sphere's fields of the same names; a value
 * added to the struct does not reach a sphere until it gets a line here too.
 */
#include "content/SphereEditorValues.h"

#include "core/Sphere.h"

namespace content {

void ApplyEditorValues(Sphere& sphere, const SphereEditorValues& v) {
    sphere.MinimumDetectedMovement = v.MinimumDetectedMovement;
    sphere.MaximumSwipeDuration = v.MaximumSwipeDuration;
    sphere.DragAndDropSpeed = v.DragAndDropSpeed;
    sphere.CircularDragAndDropSpeed = v.CircularDragAndDropSpeed;
    sphere.SnapSpeed = v.SnapSpeed;
    sphere.RevertSpeed = v.RevertSpeed;
    sphere.MaximumRandomRotationSteps = v.MaximumRandomRotationSteps;
    sphere.RandomRotationDuration = v.RandomRotationDuration;
    sphere.RotationAudioAngle = v.RotationAudioAngle;
}

} // namespace content
