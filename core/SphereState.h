#pragma once
// A sphere's saved game, and its JSON text (what the preferences store keeps).
// Keys are written in field order; reading accepts any key order and number form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SegmentGroupState.h"
#include "core/SphereSegmentState.h"

struct SphereState {
    std::vector<SphereSegmentState> SegmentStates;
    std::vector<SegmentGroupState> GroupStates;
    int32_t Rotations = 0;
    float TimeElapsed = 0.0f;

    std::string ToJson() const;
    // False, with a reason for the log, when the text is not a sphere state; `out` is
    // left alone then.
    static bool FromJson(std::string_view text, SphereState& out, std::string* error = nullptr);
};
