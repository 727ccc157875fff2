#pragma once
// The spheres as pure geometry: how each is cut into pieces, which rings turn, and
// where the coloured sides lie. Meshes, scene objects and the puzzle analysis are all
// derived from this, so a sphere is changed here and nowhere else.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Levels.h"
#include "core/SideColor.h"
#include "platform/engine/math/Vector3.h"

namespace content {

// Designs are by level type (core/Levels.h).

// Points p of the unit sphere with Dot(normal, p) >= offset.
struct HalfSpace {
    engine::Vector3 normal;
    float offset = 0.0f;
    float Distance(engine::Vector3 p) const { return engine::Vector3::Dot(normal, p) - offset; }
};
using Region = std::vector<HalfSpace>;
bool RegionContains(const Region& region, engine::Vector3 p, float slack = 0.0f);

struct SideDesign {
    SideColor color = SideColor::White;
    std::string name;
    // The side's fixed box; the part of the sphere inside it has the side's colour.
    engine::Vector3 boxMin, boxMax;
    Region region;  // the same box as half-spaces, faces beyond the sphere left out
};

// A coloured part of a piece in the solved arrangement.
struct PatchDesign {
    int side = 0;
    Region region;  // the piece's outline cut by the side's box
};

struct PieceDesign {
    std::string name;
    engine::Vector3 direction;  // unit direction of the cell's middle: where the piece sits
    Region cell;                // the piece's share of the sphere, no gap
    Region outline;             // the visible piece: the cell shrunk by the gap
    std::vector<PatchDesign> patches;
    // A fixed piece is no segment. It shows which way up the sphere is, so that a
    // sphere turned as a whole never looks solved without being solved.
    bool fixed = false;
    // A fixed piece that turns with this ring (its ID) so that the ring's edge stays
    // round; it carries no colour, so its quarter turns look alike. -1: it stays put.
    int32_t follows = -1;
};

struct GroupDesign {
    int32_t id = 0;
    engine::Vector3 axis;  // (1,0,0), (0,1,0) or (0,0,1)
    // The ring: every movable piece whose direction d has lo < Dot(axis, d) < hi.
    float lo = 0.0f, hi = 0.0f;
    std::vector<int> pieces;  // indices into SphereDesign::pieces, found from the slab
};

struct SphereDesign {
    LevelType kind = LevelType::TwoColors;
    std::string name;  // the sphere object's name
    float cut = 0.0f;  // the planes x, y, z = +-cut split the sphere (0: through the centre)
    float gap = 0.0f;  // half the width of the gap between pieces, as a plane offset
    std::vector<SideDesign> sides;
    std::vector<PieceDesign> pieces;
    std::vector<GroupDesign> groups;
};

// Built once and kept.
const SphereDesign& Design(LevelType kind);

// A design by rule, also used to weigh alternatives: pieces from the planes at +-cut (0:
// the eight octants, else 26 pieces), rings by axis and slab, sides as boxes. A piece
// in no ring becomes a fixed piece; a face centre inside a ring's slab becomes a fixed
// round cap and a collar that follows the ring.
struct RingSpec {
    engine::Vector3 axis;
    float lo, hi;
};
struct BoxSpec {
    SideColor color;
    std::string name;
    engine::Vector3 boxMin, boxMax;
};
SphereDesign MakeDesign(LevelType kind, std::string name, float cut, float gap, const std::vector<RingSpec>& rings,
                        const std::vector<BoxSpec>& sides);

} // namespace content
