/*
 * Replaces geometry with lookup for whole quarter turns of a ring. Build works out once where each
 * turn carries every place, using the solved centres; after that only the occupant table changes,
 * saying which piece sits in which place. Build leaves the occupants unknown, so Solved or a
 * successful Learn must come before any turn. A caller then gets a ring's number from IndexOf and
 * passes it to Turn, which rotates the pieces and calls HandOver to pass on their lists, or to
 * HandOver alone when the pieces have already been rotated.
 */
#include "core/RingTurns.h"

#include <algorithm>
#include <utility>

#include "core/SlotGrid.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Takes the first place within tolerance, not the nearest, so it relies on places lying further
// apart than the tolerance. Gives -1 when none is close.
int placeNear(const std::vector<Vector3>& centres, Vector3 at) {
    for (std::size_t j = 0; j < centres.size(); ++j)
        if (Vector3::Distance(at, centres[j]) < SlotGrid::PlaceTolerance) return static_cast<int>(j);
    return -1;
}

} // namespace

void RingTurns::Build(const std::vector<Vector3>& centres, const Rings& rings, const std::vector<SphereSegment*>& segments,
                      Quaternion toSphere, const engine::Transform* sphere) {
    centres_ = centres;
    pieces_ = segments;
    frames_.clear();
    for (SphereSegment* s : pieces_) frames_.push_back(&s->transform());
    occupant_.assign(pieces_.size(), -1);
    rings_.clear();
    rings_.resize(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Ring& r = rings_[i];
        r.group = rings[i].get();
        // Places are stored in the ring's member order at build time, and that order is what the
        // turn tables and member positions index into. A member missing from the segment list
        // makes the ring unturnable.
        for (SphereSegment* s : r.group->Segments) {
            auto it = std::find(pieces_.begin(), pieces_.end(), s);
            if (it == pieces_.end()) {
                r.turnable = false;
                continue;
            }
            r.places.push_back(static_cast<int>(it - pieces_.begin()));
        }
        // The centres are in the sphere's frame, so the axis must be too; the stored turn keeps
        // the world axis, because Turn converts it with the rotation of the moment.
        const Vector3 axis = toSphere * r.group->RotationAxis;
        for (int q = 1; q <= 3 && r.turnable; ++q) {
            // The same turn SphereSegmentGroup::SetAngle gives the pieces.
            r.turn[static_cast<std::size_t>(q - 1)] = Quaternion::AngleAxis(90.0f * static_cast<float>(q), r.group->RotationAxis);
            const Quaternion turn = Quaternion::AngleAxis(90.0f * static_cast<float>(q), axis);
            std::vector<int>& to = r.to[static_cast<std::size_t>(q - 1)];
            std::vector<bool> hit(r.places.size(), false);
            for (int place : r.places) {
                const int lands = placeNear(centres_, turn * centres_[static_cast<std::size_t>(place)]);
                auto k = std::find(r.places.begin(), r.places.end(), lands);
                // A turn has to be a one-to-one mapping of the ring's places. It fails if a piece
                // lands on no place, on a place outside this ring, or on one already taken. For
                // places {4, 7, 9, 2} where a quarter turn carries 4 to 7, the first entry of the
                // table is 1, the position of 7 and not its number.
                if (lands < 0 || k == r.places.end() || hit[static_cast<std::size_t>(k - r.places.begin())]) {
                    r.turnable = false;
                    break;
                }
                hit[static_cast<std::size_t>(k - r.places.begin())] = true;
                to.push_back(static_cast<int>(k - r.places.begin()));
            }
        }
    }
    for (Ring& r : rings_)
        for (std::size_t h = 0; h < rings_.size(); ++h) {
            // A place shared by two rings gives two entries, one for each list it appears in, so a
            // turn also updates the crossing rings.
            const std::vector<int>& theirs = rings_[h].places;
            for (std::size_t k = 0; k < theirs.size(); ++k)
                if (std::find(r.places.begin(), r.places.end(), theirs[k]) != r.places.end())
                    r.members.push_back({static_cast<int>(h), static_cast<int>(k), theirs[k]});
        }
    usable_ = std::all_of(rings_.begin(), rings_.end(), [](const Ring& r) { return r.turnable; }) &&
              std::all_of(pieces_.begin(), pieces_.end(), [&](SphereSegment* s) { return s->transform().parent() == sphere; });
    known_ = false;
}

// Leaves the member lists marked as unordered, so the next hand-over rewrites them all instead of
// trusting their present order.
void RingTurns::Solved() {
    for (std::size_t j = 0; j < occupant_.size(); ++j) occupant_[j] = static_cast<int>(j);
    known_ = true;
    ordered_ = false;
}

// Compares by pointer and position: the same rings in another order do not fit, since ring numbers
// would then mean something else.
bool RingTurns::Fits(const Rings& rings) const {
    if (rings.size() != rings_.size()) return false;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (rings[i].get() != rings_[i].group) return false;
    return true;
}

bool RingTurns::Learn(const std::vector<Vector3>& centres) {
    known_ = false;
    if (centres.size() != pieces_.size()) return false;
    ordered_ = false;
    if (centres.size() != pieces_.size()) return false;
    std::fill(occupant_.begin(), occupant_.end(), -1);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int j = placeNear(centres_, centres[i]);
        // Rejecting a second piece on a place also proves that no place stays empty, as there are
        // as many pieces as places. The ring check below can therefore index with any occupant
        // without meeting -1.
        if (j < 0 || occupant_[static_cast<std::size_t>(j)] >= 0) return false;
        occupant_[static_cast<std::size_t>(j)] = static_cast<int>(i);
    }
    for (const Ring& r : rings_) {
        // Equal sizes plus every expected piece being found means the ring holds no others. Order
        // is not compared, which is why the lists count as unordered after this.
        if (r.group->Segments.size() != r.places.size()) return false;
        for (int p : r.places)
            if (!r.group->Contains(pieces_[static_cast<std::size_t>(occupant_[static_cast<std::size_t>(p)])])) return false;
    }
    known_ = true;
    return true;
}

int RingTurns::IndexOf(const SphereSegmentGroup* ring) const {
    // One unturnable ring makes this -1 for all rings, so the caller must be ready to turn without
    // the table.
    for (std::size_t i = 0; i < rings_.size(); ++i)
        if (rings_[i].group == ring) return usable_ ? static_cast<int>(i) : -1;
    return -1;
}

void RingTurns::Turn(int index, int32_t quarterTurns, Quaternion sphereRotation) {
    // Brings any sign into 0 to 3: -1 becomes 3, 5 becomes 1, and -4 becomes 0, which changes
    // nothing.
    const int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0) return;
    const Ring& r = rings_[static_cast<std::size_t>(index)];
    // A world turn T of a piece under the sphere S is S^-1 T S on its own rotation.
    const Quaternion local = Quaternion::Inverse(sphereRotation) * r.turn[static_cast<std::size_t>(q - 1)] * sphereRotation;
    // Must run before the hand-over, while the occupants still name the pieces that were in the
    // ring's places before the turn.
    for (int p : r.places) {
        engine::Transform* t = frames_[static_cast<std::size_t>(occupant_[static_cast<std::size_t>(p)])];
        t->setLocalRotation(local * t->localRotation());
    }
    HandOver(index, quarterTurns);
}

void RingTurns::HandOver(int index, int32_t quarterTurns) {
    const int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0) return;
    const Ring& r = rings_[static_cast<std::size_t>(index)];
    const std::vector<int>& to = r.to[static_cast<std::size_t>(q - 1)];
    const std::size_t n = r.places.size();
    leavers_.resize(n);
    ids_.resize(n);
    vectors_.resize(n);
    // A snapshot of who stood where, needed because the last loop overwrites the occupants while
    // later steps still ask for the old ones.
    for (std::size_t k = 0; k < n; ++k) leavers_[k] = occupant_[static_cast<std::size_t>(r.places[k])];
    // The lists move rather than copy: each leaves one piece and reaches another.
    for (std::size_t k = 0; k < n; ++k) {
        // The piece from position k arrives at position to[k], so it takes the lists of the piece
        // that stood there. With to = {1, 2, 3, 0}, piece 0 takes those of piece 1. All lists go
        // to the scratch vectors first, since every arrival is also a leaver and would otherwise
        // lose its own before they were passed on.
        SphereSegment* leaver = pieces_[static_cast<std::size_t>(leavers_[static_cast<std::size_t>(to[k])])];
        ids_[k] = std::move(leaver->_directionIDs);
        vectors_[k] = std::move(leaver->_directionVectors);
    }
    for (std::size_t k = 0; k < n; ++k) {
        SphereSegment* arrival = pieces_[static_cast<std::size_t>(leavers_[k])];
        arrival->_directionIDs = std::move(ids_[k]);
        arrival->_directionVectors = std::move(vectors_[k]);
        occupant_[static_cast<std::size_t>(r.places[static_cast<std::size_t>(to[k])])] = leavers_[k];
    }
    // A ring's members are the pieces of its places.
    auto pieceAt = [&](int place) { return pieces_[static_cast<std::size_t>(occupant_[static_cast<std::size_t>(place)])]; };
    // The first hand-over after the places were set puts every ring's list in place order. Later
    // ones can then write single entries by position, which would hit the wrong members in an
    // unordered list.
    if (!ordered_) {
        for (const Ring& h : rings_) {
            h.group->Segments.resize(h.places.size());
            for (std::size_t i = 0; i < h.places.size(); ++i) h.group->Segments[i] = pieceAt(h.places[i]);
        }
        ordered_ = true;
        return;
    }
    for (const Ring::Member& m : r.members)
        rings_[static_cast<std::size_t>(m.ring)].group->Segments[static_cast<std::size_t>(m.position)] = pieceAt(m.place);
}
