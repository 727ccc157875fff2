#pragma once
// Saved record of one segment, found again by its object's name.
#include <cstdint>
#include <string>
#include <vector>

#include "core/SphereSegment.h"
#include "platform/engine/math/Quaternion.h"

struct SphereSegmentState {
    std::string SegmentName;
    engine::Quaternion LocalRotation;
    std::vector<int32_t> IDs;
    SphereSegment::Vectors Vectors;
    std::vector<int32_t> GroupIDs;
};
