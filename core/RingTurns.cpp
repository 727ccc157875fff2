#include "core/RingTurns.h"

#include <algorithm>
#include <utility>

#include "core/SlotGrid.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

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
    occupant_.assign(pieces_.size(), nullptr);
    rings_.clear();
    rings_.resize(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Ring& r = rings_[i];
        r.group = rings[i].get();
        for (SphereSegment* s : r.group->Segments) {
            auto it = std::find(pieces_.begin(), pieces_.end(), s);
            if (it == pieces_.end()) {
                r.turnable = false;
                continue;
            }
            r.places.push_back(static_cast<int>(it - pieces_.begin()));
        }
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
                if (lands < 0 || k == r.places.end() || hit[static_cast<std::size_t>(k - r.places.begin())]) {
                    r.turnable = false;
                    break;
                }
                hit[static_cast<std::size_t>(k - r.places.begin())] = true;
                to.push_back(static_cast<int>(k - r.places.begin()));
            }
        }
    }
    for (std::size_t i = 0; i < rings_.size(); ++i) {
        rings_[i].touching.push_back(static_cast<int>(i));
        for (std::size_t h = 0; h < rings_.size(); ++h) {
            if (h == i) continue;
            const auto& a = rings_[i].places;
            const auto& b = rings_[h].places;
            if (std::any_of(a.begin(), a.end(), [&](int p) { return std::find(b.begin(), b.end(), p) != b.end(); }))
                rings_[i].touching.push_back(static_cast<int>(h));
        }
    }
    usable_ = std::all_of(rings_.begin(), rings_.end(), [](const Ring& r) { return r.turnable; }) &&
              std::all_of(pieces_.begin(), pieces_.end(), [&](SphereSegment* s) { return s->transform().parent() == sphere; });
    known_ = false;
}

void RingTurns::Solved() {
    occupant_ = pieces_;
    known_ = true;
}

bool RingTurns::Fits(const Rings& rings) const {
    if (rings.size() != rings_.size()) return false;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (rings[i].get() != rings_[i].group) return false;
    return true;
}

bool RingTurns::Learn(const std::vector<Vector3>& centres) {
    known_ = false;
    if (centres.size() != pieces_.size()) return false;
    std::fill(occupant_.begin(), occupant_.end(), nullptr);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int j = placeNear(centres_, centres[i]);
        if (j < 0 || occupant_[static_cast<std::size_t>(j)]) return false;
        occupant_[static_cast<std::size_t>(j)] = pieces_[i];
    }
    for (const Ring& r : rings_) {
        if (r.group->Segments.size() != r.places.size()) return false;
        for (int p : r.places)
            if (!r.group->Contains(occupant_[static_cast<std::size_t>(p)])) return false;
    }
    known_ = true;
    return true;
}

int RingTurns::IndexOf(const SphereSegmentGroup* ring) const {
    for (std::size_t i = 0; i < rings_.size(); ++i)
        if (rings_[i].group == ring) return usable_ ? static_cast<int>(i) : -1;
    return -1;
}

void RingTurns::Turn(int index, int32_t quarterTurns, Quaternion sphereRotation) {
    const int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0) return;
    const Ring& r = rings_[static_cast<std::size_t>(index)];
    // A world turn T of a piece under the sphere S is S^-1 T S on its own rotation.
    const Quaternion local = Quaternion::Inverse(sphereRotation) * r.turn[static_cast<std::size_t>(q - 1)] * sphereRotation;
    for (int p : r.places) {
        SphereSegment* s = occupant_[static_cast<std::size_t>(p)];
        s->SetLocalRotation(local * s->LocalRotation());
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
    for (std::size_t k = 0; k < n; ++k) leavers_[k] = occupant_[static_cast<std::size_t>(r.places[k])];
    // The lists move rather than copy: each leaves one piece and reaches another.
    for (std::size_t k = 0; k < n; ++k) {
        SphereSegment* leaver = leavers_[static_cast<std::size_t>(to[k])];
        ids_[k] = std::move(leaver->_directionIDs);
        vectors_[k] = std::move(leaver->_directionVectors);
    }
    for (std::size_t k = 0; k < n; ++k) {
        SphereSegment* arrival = leavers_[k];
        arrival->_directionIDs = std::move(ids_[k]);
        arrival->_directionVectors = std::move(vectors_[k]);
        occupant_[static_cast<std::size_t>(r.places[static_cast<std::size_t>(to[k])])] = arrival;
    }
    // A ring's members are the pieces of its places; only the rings that share a place with
    // this one change.
    for (int t : r.touching) {
        const Ring& h = rings_[static_cast<std::size_t>(t)];
        std::vector<SphereSegment*>& members = h.group->Segments;
        members.resize(h.places.size());
        for (std::size_t i = 0; i < h.places.size(); ++i) members[i] = occupant_[static_cast<std::size_t>(h.places[i])];
    }
}
