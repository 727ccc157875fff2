#pragma once
// Turns a piece that is no segment with one ring of its sphere, as far as the ring's
// angle: a face centre's collar, which keeps the ring's edge round mid-turn.
#include <cstdint>

#include "platform/engine/scene/Component.h"

class Sphere;

namespace content {

class RingFollower : public engine::Component {
public:
    Sphere* sphere = nullptr;
    int32_t groupId = -1;

    // After the sphere's frame step, so the collar is drawn where the ring is.
    void LateUpdate() override;
};

} // namespace content
