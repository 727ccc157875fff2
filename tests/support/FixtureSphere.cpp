/*
 * Assembles a six-segment sphere out of scene objects and later checks that its bookkeeping still
 * fits where the segments are. Build works in stages that feed one another: segments with their
 * win markers first, then the ring groups that list them, then the side boxes that look the
 * markers up. Names, Centres and the segment array share one index, so a slot keeps the same
 * number throughout. SlotsMatchPositions derives ring membership and drag directions afresh from
 * the present centres and compares them with what the groups and segments store.
 */
#include "tests/support/FixtureSphere.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/SideHelper.h"
#include "core/WinHelper.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"

using engine::Vector3;

namespace testsupport {
namespace {

// Bits 0, 1 and 2 of the corner index pick the sign of x, y and z, so corner 5 (binary 101) lies
// at +x, -y, +z. The face table depends on this numbering.
std::shared_ptr<engine::Mesh> boxMesh(Vector3 c, Vector3 half) {
    auto m = std::make_shared<engine::Mesh>();
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({c.x + ((i & 1) ? half.x : -half.x), c.y + ((i & 2) ? half.y : -half.y),
                               c.z + ((i & 4) ? half.z : -half.z)});
    // Corners run round a face so that (second - first) x (third - first) points out of the box;
    // reversing a row would flip that face. Row {0, 2, 3, 1} becomes triangles 0, 2, 3 and 0, 3,
    // 1.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : quads) {
        for (uint32_t k : {q[0], q[1], q[2], q[0], q[2], q[3]}) m->triangles.push_back(k);
    }
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

const Vector3 Centres[FixtureSphere::SegmentCount] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

} // namespace

FixtureSphere FixtureSphere::Build(engine::Scene& scene, const std::string& name) {
    // If the caller has already opened a load, ending it stays the caller's job.
    const bool ownLoad = !scene.loading();
    if (ownLoad) scene.BeginLoad();

    FixtureSphere f;
    auto* camObj = scene.CreateObject(name + " Camera");
    camObj->transform().setPosition({0, 0, -5});
    f.camera = camObj->AddComponent<engine::Camera>();

    f.root = scene.CreateObject(name);
    f.sphere = f.root->AddComponent<Sphere>();
    f.sphere->MinimumDetectedMovement = 10.0f;
    f.sphere->MaximumSwipeDuration = 0.3f;

    const Vector3 axes[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < SegmentCount; ++i) {
        auto* o = scene.CreateObject(Names[i], f.root);
        auto* seg = o->AddComponent<SphereSegment>();
        auto* r = o->AddComponent<engine::MeshRenderer>();
        // The slot's offset is baked into the vertices; the segment object is given no position of
        // its own here.
        r->mesh = boxMesh(Centres[i], {0.3f, 0.3f, 0.3f});
        r->material = std::make_shared<engine::Material>();
        o->AddComponent<engine::MeshCollider>();
        auto* marker = scene.CreateObject(std::string(Names[i]) + " marker", o);
        marker->transform().setLocalPosition(Centres[i]);
        marker->AddComponent<WinHelper>();
        f.segment[i] = seg;
    }
    for (int g = 0; g < 3; ++g) {
        auto group = std::make_shared<SphereSegmentGroup>(g, axes[g]);
        for (int i = 0; i < SegmentCount; ++i) {
            // A ring holds the four faces its axis does not pass through.
            if (std::fabs(Vector3::Dot(Centres[i], axes[g])) > 0.5f) continue;
            group->Segments.push_back(f.segment[i]);
            // AddID has to come first: the next line fills the newest direction list, which must
            // be the one for ring g.
            f.segment[i]->AddID(g);
            // The direction is the way the slot moves as the ring turns: for -Z on group 0,
            // (0,1,0) x (0,0,-1) gives (-1,0,0).
            f.segment[i]->_directionVectors.back()->List.push_back(Vector3::Cross(axes[g], Centres[i]).normalized());
        }
        f.sphere->SegmentGroups.push_back(group);
    }
    for (int i = 0; i < SegmentCount; ++i) {
        auto* o = scene.CreateObject(std::string("Side ") + Names[i], f.root);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = boxMesh(Centres[i], {0.5f, 0.5f, 0.5f});
        auto* side = o->AddComponent<SideHelper>();
        side->_color = static_cast<SideColor>(i);
        side->helpers.push_back(f.segment[i]->gameObject().GetComponentInChildren<WinHelper>());
    }

    if (ownLoad) scene.EndLoad();
    return f;
}

SphereSegment* FixtureSphere::Segment(const std::string& n) const {
    for (int i = 0; i < SegmentCount; ++i)
        if (n == Names[i]) return segment[i];
    return nullptr;
}

// Searches by ID, not by position in the list, and gives null for an unknown ID.
SphereSegmentGroup* FixtureSphere::Group(int id) const {
    for (auto& g : sphere->SegmentGroups)
        if (g->ID == id) return g.get();
    return nullptr;
}

engine::Vector2 FixtureSphere::ScreenPoint(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

} // namespace testsupport

namespace testsupport {

::testing::AssertionResult SlotsMatchPositions(const FixtureSphere& f) {
    for (SphereSegment* s : f.segment) {
        Vector3 c = s->Center();
        const std::string name = s->gameObject().name();
        std::vector<int32_t> expectedIds;
        for (auto& g : f.sphere->SegmentGroups) {
            // In a slot the dot product is 0 on the ring and 1 or -1 off it, so 0.5 leaves room
            // for rounding. The check is for a sphere at rest: halfway between two slots the value
            // is about 0.71 for two axes.
            bool inRing = std::fabs(Vector3::Dot(c, g->RotationAxis)) < 0.5f;
            int count = static_cast<int>(std::count(g->Segments.begin(), g->Segments.end(), s));
            if (count != (inRing ? 1 : 0))
                return ::testing::AssertionFailure() << name << " is " << count << " times in group " << g->ID
                                                     << " but its slot is " << (inRing ? "" : "not ") << "on that ring";
            if (inRing) expectedIds.push_back(g->ID);
        }
        std::vector<int32_t> ids = s->GetIDs();
        // Turns may leave the IDs in another order. The expected ones are ascending because Build
        // adds groups 0, 1, 2.
        std::sort(ids.begin(), ids.end());
        if (ids != expectedIds) return ::testing::AssertionFailure() << name << " has the drag IDs of another slot";
        for (int32_t id : expectedIds) {
            const auto& dirs = s->GetDirections(id);
            Vector3 want = Vector3::Cross(f.Group(id)->RotationAxis, c).normalized();
            if (dirs.size() != 1 || (dirs[0] - want).magnitude() > 1e-3f)
                return ::testing::AssertionFailure() << name << " has the directions of another slot for group " << id;
        }
        if (f.sphere->SegmentGroups.size() && s->_directionVectors.size() != s->_directionIDs.size())
            return ::testing::AssertionFailure() << name << " has IDs and vectors of different lengths";
    }
    // The loop above counts the fixture's own segments; the size also catches a foreign or null
    // member.
    for (auto& g : f.sphere->SegmentGroups)
        if (g->Segments.size() != 4) return ::testing::AssertionFailure() << "group " << g->ID << " has " << g->Segments.size() << " members";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
