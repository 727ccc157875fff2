/*
 * Each late update sets the local rotation outright from the matching group's angle and axis, so
 * no error builds up; without a sphere or a match the last rotation stays.
 */
#include "content/RingFollower.h"

#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace content {

void RingFollower::LateUpdate() {
    if (!sphere) return;
    for (const auto& g : sphere->SegmentGroups)
        if (g->ID == groupId) {
            transform().setLocalRotation(engine::Quaternion::AngleAxis(g->Angle(), g->RotationAxis));
            return;
        }
}

} // namespace content
