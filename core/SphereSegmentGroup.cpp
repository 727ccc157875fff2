#include "core/SphereSegmentGroup.h"

#include <algorithm>
#include <cmath>

#include "core/SphereSegment.h"
#include "platform/engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

SphereSegmentGroup::Axis SphereSegmentGroup::Vector3ToAxis(Vector3 v) {
    if (v == Vector3(1, 0, 0)) return Axis::X;
    if (v == Vector3(0, 1, 0)) return Axis::Y;
    return Axis::Z;
}

void SphereSegmentGroup::SetAngle(float value) {
    float delta = value - angle;
    Quaternion turn = Quaternion::AngleAxis(delta, RotationAxis);
    for (SphereSegment* s : Segments) {
        // Turning about the world axis keeps the pivot, so only the rotation changes.
        s->SetRotation(turn * s->Rotation());
    }
    SetTurnedAngle(value);
}

void SphereSegmentGroup::SetTurnedAngle(float value) {
    angle = value;
    // Far-out values (a damaged save) would never leave the loops below one 360 at a time.
    if (std::fabs(angle) >= 36000.0f) angle = std::fmod(angle, 360.0f);
    while (angle >= 360.0f) angle -= 360.0f;
    while (angle <= -360.0f) angle += 360.0f;
}

bool SphereSegmentGroup::Contains(const SphereSegment* s) const {
    return std::find(Segments.begin(), Segments.end(), s) != Segments.end();
}

void SphereSegmentGroup::Remove(const SphereSegment* s) {
    Segments.erase(std::remove(Segments.begin(), Segments.end(), s), Segments.end());
}
