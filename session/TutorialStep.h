#pragma once
// One step of a tutorial: what the player may touch and which turn completes it.
#include <cstdint>
#include <vector>

class SphereSegment;
class SphereSegmentGroup;

struct TutorialStep {
    std::vector<SphereSegment*> UnlockedSegments;  // non-empty: a turning step
    int32_t GroupID = 0;
    bool PositiveRotation = true;

    float targetAngle = 0.0f;  // start angle +/- 90
    SphereSegmentGroup* group = nullptr;
    float startAngle = 0.0f;
};
