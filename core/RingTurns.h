#pragma once
// Where a whole quarter turn of each ring carries the pieces in its places, and which piece
// fills each place now. With it a whole turn is made by table: the ring's pieces turn in
// the sphere's frame (no walk up the scene for each piece) and each arrival takes the drag
// directions and rings its place's leaver carried, which is what matching the moved
// pieces' centres gives, without reading a centre. The leaderboard's replay of a thousand
// moves lives on this.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/SphereSegment.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

class SphereSegmentGroup;
namespace engine {
class Transform;
}

class RingTurns {
public:
    using Rings = std::vector<std::shared_ptr<SphereSegmentGroup>>;

    // When the sphere is created, solved: `segments[i]` fills place `centres[i]` (sphere
    // frame) and the rings hold their pieces; `toSphere` takes a world axis into the
    // sphere's frame. The table turns nothing unless every piece hangs right under
    // `sphere`.
    void Build(const std::vector<engine::Vector3>& centres, const Rings& rings, const std::vector<SphereSegment*>& segments,
               engine::Quaternion toSphere, const engine::Transform* sphere);

    // Every piece is back in its own place, in the rings of that place.
    void Solved();
    // Pieces were handed over some other way: the places are read again when next needed.
    void Forget() { known_ = ordered_ = false; }
    bool Known() const { return known_; }
    // Whether the sphere still has the rings the table was built for.
    bool Fits(const Rings& rings) const;
    // Reads the places from the pieces' centres (sphere frame, in segment order). False, and
    // nothing known, unless every piece is on a place of its own and every ring holds
    // exactly the pieces of its places.
    bool Learn(const std::vector<engine::Vector3>& centres);
    // The table's index of `ring`, or -1 when the table cannot turn it: a ring it does not
    // know, or a sphere with any ring whose places do not map onto each other by quarter
    // turns (turning its neighbours by table would lose track of it).
    int IndexOf(const SphereSegmentGroup* ring) const;
    // Ring `index` has just been turned by `quarterTurns` (any sign, taken modulo a full
    // turn); the places must be known.
    void HandOver(int index, int32_t quarterTurns);
    // Turns ring `index`'s pieces by `quarterTurns` about its axis, as its angle would, and
    // hands them over; the ring's angle is the caller's. `sphereRotation`: the sphere's
    // world rotation now.
    void Turn(int index, int32_t quarterTurns, engine::Quaternion sphereRotation);

private:
    struct Ring {
        SphereSegmentGroup* group = nullptr;
        std::vector<int> places;
        // to[q - 1][k]: where in `places` the piece at places[k] lands after q quarter turns.
        std::array<std::vector<int>, 3> to;
        std::array<engine::Quaternion, 3> turn;  // turn[q - 1]: q quarter turns, world frame
        // What a turn of this ring changes in the member lists: (ring, position, place) for
        // every place of this ring in every ring, itself included.
        struct Member {
            int ring, position, place;
        };
        std::vector<Member> members;
        bool turnable = true;
    };

    std::vector<engine::Vector3> centres_;
    std::vector<Ring> rings_;
    std::vector<SphereSegment*> pieces_;   // in segment order: pieces_[i] fills place i when solved
    std::vector<engine::Transform*> frames_;  // pieces_[i]'s transform
    std::vector<int> occupant_;            // by place: the index of the piece in it
    bool usable_ = false;
    bool known_ = false;
    // The rings' member lists are in the order of their places, so that a turn rewrites only
    // the entries it changes.
    bool ordered_ = false;
    // Reused by every hand-over, so that one allocates nothing.
    std::vector<int> leavers_;
    std::vector<std::vector<int32_t>> ids_;
    std::vector<SphereSegment::Vectors> vectors_;
};
