#pragma once
// Shows what a held piece can turn: while a finger rests on a piece, before it moves, the
// rings through that piece are lit faintly along their whole path; once the drag has
// chosen a ring, only that ring stays lit until the finger lifts. A fixed piece lights
// nothing (it dims instead). The light is a pale veil laid over each piece of a ring, so
// the pieces' own colours and materials are left alone.
#include <cstdint>
#include <vector>

#include "platform/engine/scene/Component.h"

class Sphere;
class SphereSegment;
class SphereSegmentGroup;
namespace engine {
class GameObject;
}

namespace content {

class RingGuide : public engine::Component {
public:
    // Editor values.
    Sphere* sphere = nullptr;
    // Each segment with its veil (a child object, inactive while unlit).
    struct Veil {
        SphereSegment* segment = nullptr;
        engine::GameObject* object = nullptr;
    };
    std::vector<Veil> veils;

    // The rings lit now, in the sphere's list order.
    const std::vector<const SphereSegmentGroup*>& lit() const { return lit_; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    std::vector<const SphereSegmentGroup*> wanted() const;
    void show(const std::vector<const SphereSegmentGroup*>& rings);

    std::vector<const SphereSegmentGroup*> lit_;
};

} // namespace content
