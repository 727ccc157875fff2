#pragma once
// A small sphere for tests: six segments on the faces of a cube (+X, -X, +Y, -Y, +Z, -Z),
// turned by three crossing rings of four:
//   group 0 turns about (0,1,0) and holds +X, +Z, -X, -Z (the equator),
//   group 1 turns about (1,0,0) and holds +Y, +Z, -Y, -Z,
//   group 2 turns about (0,0,1) and holds +X, +Y, -X, -Y.
// Every segment sits on two rings. A camera at (0,0,-5) looks along +z at the -Z face, so
// on screen a horizontal swipe over -Z turns group 0 and a vertical one group 1.
// Each segment has a MeshRenderer + MeshCollider box, a WinHelper marker at its centre,
// and each face a SideHelper box holding the marker of its home segment.
#include <array>
#include <string>

#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Scene.h"

namespace testsupport {

struct FixtureSphere {
    static constexpr int SegmentCount = 6;
    static inline const std::array<const char*, SegmentCount> Names{"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

    engine::GameObject* root = nullptr;
    Sphere* sphere = nullptr;
    engine::Camera* camera = nullptr;
    std::array<SphereSegment*, SegmentCount> segment{};

    // Builds inside a scene load of its own unless one is already open.
    static FixtureSphere Build(engine::Scene& scene, const std::string& name = "FixtureSphere");

    SphereSegment* Segment(const std::string& name) const;
    SphereSegmentGroup* Group(int id) const;
    // Screen pixel of a world point, as the camera sees it.
    engine::Vector2 ScreenPoint(engine::Vector3 world) const;
    engine::Vector2 ScreenPointOf(const SphereSegment* s) const { return ScreenPoint(s->Center()); }
};

} // namespace testsupport

#include <gtest/gtest.h>

namespace testsupport {
// Every segment holds the memberships and drag directions of the slot it fills now.
::testing::AssertionResult SlotsMatchPositions(const FixtureSphere& f);
} // namespace testsupport
