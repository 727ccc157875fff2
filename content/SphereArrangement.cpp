#include "content/SphereArrangement.h"

#include <map>
#include <mutex>
#include <utility>

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"

namespace content {

namespace {

std::string arrange(LevelType kind, const std::vector<SphereMove>& moves) {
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

} // namespace

std::string ArrangementJson(LevelType kind, const std::vector<SphereMove>& moves) {
    // A tutorial asks for its start arrangement several times while the scene loads (its
    // saved state, then the rings each step unlocks); each answer needs a sphere built.
    static std::mutex mutex;
    static std::map<std::pair<LevelType, std::vector<std::pair<int32_t, int>>>, std::string> made;
    std::vector<std::pair<int32_t, int>> key;
    for (const SphereMove& m : moves) key.emplace_back(m.GroupID, m.QuarterTurns);
    {
        std::lock_guard lock(mutex);
        if (auto it = made.find({kind, key}); it != made.end()) return it->second;
    }
    std::string json = arrange(kind, moves);
    std::lock_guard lock(mutex);
    return made.emplace(std::make_pair(kind, std::move(key)), std::move(json)).first->second;
}

} // namespace content
