#include "content/SphereArrangement.h"

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"

namespace content {

std::string ArrangementJson(LevelType kind, const std::vector<SphereMove>& moves) {
    StandaloneSphere scratch(kind);
    Sphere& sphere = scratch.sphere();
    for (const SphereMove& m : moves) {
        SphereSegmentGroup* group = nullptr;
        for (const auto& g : sphere.SegmentGroups)
            if (g->ID == m.GroupID) group = g.get();
        if (!group) continue;
        // A completed turn, as a snap ends one: snapshots, the new angle, the hand-over.
        sphere.states.clear();
        for (SphereSegment* s : group->Segments) sphere.states.push_back(sphere.Snapshot(s));
        group->SetAngle(group->Angle() + 90.0f * static_cast<float>(m.QuarterTurns));
        sphere.UpdateSegmentGroups(group);
    }
    sphere.states.clear();
    return sphere.Save().ToJson();
}

} // namespace content
