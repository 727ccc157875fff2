/*
 * Pairs a group's ID with its angle in degrees for saving.
 */
#pragma once
#include <cstdint>

struct SegmentGroupState {
    int32_t ID = 0;
    float Angle = 0.0f;
};
