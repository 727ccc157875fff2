#pragma once
// A sphere design as a permutation puzzle: the places where a coloured part can come to
// rest, and where a quarter turn of each ring takes each place. Used to measure a design
// and to check the scene against it; the game itself plays the scene.
#include <cstdint>
#include <vector>

#include "content/SphereDesign.h"

namespace content {

struct SphereModel {
    // Marker places (unit sphere) of the movable pieces, closed under the ring turns.
    std::vector<engine::Vector3> points;
    std::vector<int> slotOf;  // the piece slot each place lies in
    // The colour (side index) at each place when solved; -1 where no part rests then.
    std::vector<int8_t> solved;
    // turn[g][i]: the place that place i goes to when ring g turns by +90 degrees.
    std::vector<std::vector<int>> turn;
    int colours = 0;

    static SphereModel From(const SphereDesign& design);

    // The colouring after k quarter turns (any sign) of ring g.
    std::vector<int8_t> Apply(const std::vector<int8_t>& state, int group, int quarterTurns) const;
    // Place index of a point, or -1.
    int Find(engine::Vector3 p, float tolerance = 1e-3f) const;
};

// Marker place of each patch of a movable piece, as the scene puts it.
engine::Vector3 PatchMarker(const PatchDesign& patch);

} // namespace content
