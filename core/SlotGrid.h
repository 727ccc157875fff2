#pragma once
// The places a sphere's pieces can be in: where its segments sit when it is solved, and
// the groups and drag directions each place gives its occupant. Moves only ever turn
// pieces by quarter turns from place to place, so an arrangement that does not fit these
// comes from a damaged saved game, never from play.
#include <cstdint>
#include <string>
#include <vector>

#include "core/SphereSegment.h"
#include "core/SphereSegmentState.h"
#include "platform/engine/math/Vector3.h"

class SlotGrid {
public:
    struct Slot {
        engine::Vector3 Centre;  // relative to the sphere
        std::vector<int32_t> GroupIDs;
        std::vector<int32_t> IDs;
        SphereSegment::Vectors Vectors;
    };

    void Clear() { slots_.clear(); }
    // In the order of the sphere's segments: slot i is where segment i sits when solved.
    void Add(Slot slot) { slots_.push_back(std::move(slot)); }
    std::size_t Size() const { return slots_.size(); }

    // records[i] is segment i's. False, with the reason, unless every piece is turned by
    // quarter turns onto a place of its own and carries that place's groups and directions.
    bool Fits(const std::vector<const SphereSegmentState*>& records, std::string& why) const;

    // A group's angle after whole moves: a multiple of 90 degrees within (-360, 360).
    static bool IsQuarterTurnAngle(float degrees);

    // How far (sphere units) a piece may be from its place: the same as when moves hand
    // places over.
    static constexpr float PlaceTolerance = 0.1f;

private:
    std::vector<Slot> slots_;
};
