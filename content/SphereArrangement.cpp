#include "content/SphereArrangement.h"

#include "content/SphereBuilder.h"
#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/SphereInnerColorController.h"

namespace content {

namespace {

std::string scratchArrangement(SphereKind kind, const std::vector<SphereMove>& moves) {
    engine::HeadlessBackend backend;
    engine::Engine scratch(backend);
    auto& scene = scratch.scene();
    scene.BeginLoad();
    BuiltSphere built = BuildSphere(scene, kind);
    scene.EndLoad();
    Sphere& sphere = *built.sphere;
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

std::string ArrangementJson(SphereKind kind, const std::vector<SphereMove>& moves) {
    // The scratch sphere's inner body would otherwise take over, and on its way out clear,
    // the game's inner colour controller.
    SphereInnerColorController* const innerColor = SphereInnerColorController::Instance;
    std::string text = scratchArrangement(kind, moves);
    SphereInnerColorController::Instance = innerColor;
    return text;
}

} // namespace content
