#pragma once
// The marks that tell the side colours apart without colour: one plain shape per colour,
// drawn just above a coloured patch and turning with its piece.
#include <memory>

#include "content/SphereDesign.h"
#include "core/SideColor.h"
#include "platform/engine/physics/Mesh.h"

namespace content {

enum class MarkShape { Dot, Bar, Triangle, Ring, Cross, Square, Star, Diamond };

MarkShape ShapeOf(SideColor color);
const char* MarkName(MarkShape shape);  // "Dot", "Bar", ...

struct SideMarkValues {
    // Just above the patch (at radius 1), below nothing else: no flicker, no gap seen.
    static constexpr float Lift = 1.004f;
    // The mark's half-width against the patch's own inner radius, and its bounds: readable
    // on the eight-colour sphere's small patches at 360 x 640, no larger than a thumbnail on
    // the two-colour sphere's halves.
    static constexpr float OfPatch = 0.65f;
    static constexpr float Smallest = 0.05f;
    static constexpr float Largest = 0.2f;
};

// Half-width, on the unit sphere, of the mark for the patch of `region` around `middle`.
float MarkHalfSize(const Region& region, engine::Vector3 middle);

// The shape laid on the sphere of radius SideMarkValues::Lift around the unit direction
// `middle`, with vertices relative to `origin`.
std::shared_ptr<engine::Mesh> MeshMark(MarkShape shape, engine::Vector3 middle, float halfSize,
                                       engine::Vector3 origin = {});

} // namespace content
