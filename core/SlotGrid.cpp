/*
 * Checks whether saved pieces form an arrangement that quarter turns can reach. Fits() turns the
 * centre of slot i by the rotation of record i, looks for the slot at the resulting point and
 * compares that slot's groups and drag directions with the record. It stops at the first mismatch
 * and puts the reason in why.
 */
#include "core/SlotGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Float noise of thousands of turns stays far below these.
constexpr float RotationTolerance = 0.02f;
constexpr float DirectionTolerance = 1e-3f;
constexpr float AngleTolerance = 0.5f;  // degrees

bool nearUnitOrZero(float v) {
    const float a = std::fabs(v);
    return a < RotationTolerance || std::fabs(a - 1.0f) < RotationTolerance;
}

// Every entry of its matrix 0, 1 or -1: one of the 24 turns of a cube, which are what
// quarter turns about the three axes make.
bool isQuarterTurnRotation(Quaternion q) {
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Compares the squared length, where a small error counts about double, hence the doubled
    // tolerance. It also keeps a zero quaternion from reaching Normalize().
    if (!std::isfinite(len2) || std::fabs(len2 - 1.0f) > 2.0f * RotationTolerance) return false;
    q = Quaternion::Normalize(q);
    const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (Vector3 axis : axes) {
        const Vector3 r = q * axis;
        if (!nearUnitOrZero(r.x) || !nearUnitOrZero(r.y) || !nearUnitOrZero(r.z)) return false;
    }
    return true;
}

bool sameDirections(const SphereSegment::Vectors& a, const SphereSegment::Vectors& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] || a[i]->List.size() != b[i]->List.size()) return false;
        for (std::size_t k = 0; k < a[i]->List.size(); ++k)
            if (Vector3::Distance(a[i]->List[k], b[i]->List[k]) > DirectionTolerance) return false;
    }
    return true;
}

} // namespace

bool SlotGrid::IsQuarterTurnAngle(float degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 360.0f) return false;
    // 269.7 rounds to 3 quarters, is 0.3 off 270 and passes; 45 is 45 off the nearest multiple and
    // fails.
    return std::fabs(degrees - 90.0f * std::round(degrees / 90.0f)) <= AngleTolerance;
}

bool SlotGrid::Fits(const std::vector<const SphereSegmentState*>& records, std::string& why) const {
    if (records.size() != slots_.size()) {
        why = "the saved sphere has " + std::to_string(records.size()) + " pieces for " +
              std::to_string(slots_.size()) + " places";
        return false;
    }
    std::vector<bool> taken(slots_.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SphereSegmentState& r = *records[i];
        if (!isQuarterTurnRotation(r.LocalRotation)) {
            why = "segment " + r.SegmentName + " is not turned by whole quarter turns";
            return false;
        }
        // A piece whose solved centre is (1, 0, 0), turned 90 degrees about z, should be at the
        // slot centred on (0, 1, 0).
        const Vector3 at = Quaternion::Normalize(r.LocalRotation) * slots_[i].Centre;
        std::size_t place = slots_.size();
        for (std::size_t j = 0; j < slots_.size(); ++j)
            if (Vector3::Distance(at, slots_[j].Centre) < PlaceTolerance) {
                place = j;
                break;
            }
        if (place == slots_.size()) {
            why = "segment " + r.SegmentName + " is not on one of the sphere's places";
            return false;
        }
        // With as many records as slots and no slot used twice, every slot ends up filled.
        if (taken[place]) {
            why = "segment " + r.SegmentName + " is on a place another piece already fills";
            return false;
        }
        taken[place] = true;
        const Slot& slot = slots_[place];
        std::vector<int32_t> groups = r.GroupIDs;
        // Group order carries no meaning, so a sorted copy is compared with the slot's list, which
        // Sphere::Awake() has sorted.
        std::sort(groups.begin(), groups.end());
        if (groups != slot.GroupIDs) {
            why = "segment " + r.SegmentName + " is in other groups than its place";
            return false;
        }
        if (r.IDs != slot.IDs || !sameDirections(r.Vectors, slot.Vectors)) {
            why = "segment " + r.SegmentName + " has other drag directions than its place";
            return false;
        }
    }
    return true;
}
