// The leaderboard's replay spheres are kept for the whole run beside the game's own: they
// keep no triangles, only what a replay reads, and replay as the full spheres do.
#include <gtest/gtest.h>

#include "content/ReplaySpheres.h"
#include "content/StandaloneSphere.h"
#include "core/SideHelper.h"
#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"

namespace {

TEST(ReplaySpheres, KeepNoTrianglesAndTurnAsTheFullSpheres) {
    for (int level = 0; level < Levels::Count; ++level) {
        const LevelType kind = Levels::At(level).Type;
        SCOPED_TRACE(level);
        content::StandaloneSphere full(kind);
        full.sphere().Silent = true;
        std::unique_ptr<ReplaySphere> replay = content::ReplaySpheres()(kind);
        Sphere& a = full.sphere();
        Sphere& b = replay->sphere();

        size_t triangles = 0;
        for (auto* r : b.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) triangles += r->mesh->triangleCount();
        for (auto* c : b.gameObject().GetComponentsInChildren<engine::MeshCollider>(true))
            triangles += c->mesh() ? c->mesh()->triangleCount() : 0;
        EXPECT_EQ(triangles, 0u);

        // The same turns on both: every segment ends where the full sphere's does, and both
        // see the same sides whole.
        auto sidesWhole = [](Sphere& s) {
            std::vector<bool> whole;
            for (auto* side : s.gameObject().GetComponentsInChildren<SideHelper>(true)) whole.push_back(side->IsPassed());
            return whole;
        };
        ASSERT_EQ(a.SegmentGroups.size(), b.SegmentGroups.size());
        EXPECT_EQ(sidesWhole(b), std::vector<bool>(sidesWhole(a).size(), true)) << "solved as built";
        for (size_t step = 0; step < 6; ++step) {
            const size_t g = (step * 5 + 1) % a.SegmentGroups.size();
            for (Sphere* s : {&a, &b}) {
                SphereSegmentGroup* group = s->SegmentGroups[g].get();
                s->states.clear();
                for (SphereSegment* seg : group->Segments) s->states.push_back(s->Snapshot(seg));
                group->SetAngle(group->Angle() + 90.0f);
                s->UpdateSegmentGroups(group);
                s->states.clear();
            }
            EXPECT_EQ(sidesWhole(a), sidesWhole(b));
            EXPECT_EQ(a.Save().ToJson(), b.Save().ToJson());
        }
    }
}

} // namespace
