/*
 * Walks two SphereState values in step and returns at the first mismatch, with a gtest result
 * whose message says which segment, group or counter is at fault. List sizes are compared before
 * elements, so the indexing into b stays in range.
 */
#pragma once
// Comparisons of saved arrangements, tolerant of float noise in rotations.
#include <gtest/gtest.h>

#include "core/SphereState.h"

inline ::testing::AssertionResult SameArrangement(const SphereState& a, const SphereState& b) {
    if (a.SegmentStates.size() != b.SegmentStates.size()) return ::testing::AssertionFailure() << "segment counts differ";
    for (size_t i = 0; i < a.SegmentStates.size(); ++i) {
        const auto& x = a.SegmentStates[i];
        const auto& y = b.SegmentStates[i];
        // Position in the list counts: the same segments saved in another order are a mismatch.
        if (x.SegmentName != y.SegmentName) return ::testing::AssertionFailure() << "segment order differs at " << i;
        if (!(x.LocalRotation == y.LocalRotation)) return ::testing::AssertionFailure() << x.SegmentName << " is turned differently";
        if (x.IDs != y.IDs) return ::testing::AssertionFailure() << x.SegmentName << " has other drag IDs";
        if (x.GroupIDs != y.GroupIDs) return ::testing::AssertionFailure() << x.SegmentName << " is in other groups";
        if (x.Vectors.size() != y.Vectors.size()) return ::testing::AssertionFailure() << x.SegmentName << " has other direction lists";
        // Vectors holds pointers, so the lists behind them are compared direction by direction;
        // comparing the pointers themselves would test identity, not contents.
        for (size_t k = 0; k < x.Vectors.size(); ++k) {
            if (x.Vectors[k]->List.size() != y.Vectors[k]->List.size()) return ::testing::AssertionFailure() << x.SegmentName << " directions differ";
            for (size_t j = 0; j < x.Vectors[k]->List.size(); ++j)
                if (!(x.Vectors[k]->List[j] == y.Vectors[k]->List[j])) return ::testing::AssertionFailure() << x.SegmentName << " directions differ";
        }
    }
    if (a.GroupStates.size() != b.GroupStates.size()) return ::testing::AssertionFailure() << "group counts differ";
    for (size_t i = 0; i < a.GroupStates.size(); ++i) {
        if (a.GroupStates[i].ID != b.GroupStates[i].ID) return ::testing::AssertionFailure() << "group order differs";
        // The angles are subtracted as they stand, without wrapping: 0 against 0.0005 passes, 0
        // against 360 does not.
        if (std::fabs(a.GroupStates[i].Angle - b.GroupStates[i].Angle) > 1e-3f)
            return ::testing::AssertionFailure() << "group " << a.GroupStates[i].ID << " angle " << a.GroupStates[i].Angle << " vs " << b.GroupStates[i].Angle;
    }
    if (a.Rotations != b.Rotations) return ::testing::AssertionFailure() << "moves " << a.Rotations << " vs " << b.Rotations;
    // No tolerance here: two saves with counted time between them do not match.
    if (a.TimeElapsed != b.TimeElapsed) return ::testing::AssertionFailure() << "time " << a.TimeElapsed << " vs " << b.TimeElapsed;
    return ::testing::AssertionSuccess();
}
