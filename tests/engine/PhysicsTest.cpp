/*
 * Casts rays at two unit quads standing one behind the other and checks which is hit, where, and
 * how the hit leads back to a marked ancestor. The fixture puts the piece at z = 5 under the
 * marked segment and the other quad at z = 9, so a ray along +z from the origin meets the piece
 * first.
 */
#include <memory>

#include "platform/engine/physics/Mesh.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/physics/Physics.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Vector3;

// Marks the object a picked piece belongs to, one level above its mesh.
class SegmentMark : public engine::Component {};

std::shared_ptr<engine::Mesh> UnitQuad() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    // Both are worked out from the arrays above, so they come after them.
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

class RaycastTest : public EngineTest {
protected:
    RaycastTest() {
        segment = scene().CreateObject("Segment");
        segment->AddComponent<SegmentMark>();
        piece = scene().CreateObject("Piece", segment);
        piece->transform().setLocalPosition({0, 0, 5});
        piece->AddComponent<engine::MeshRenderer>()->mesh = UnitQuad();
        // This collider is given no mesh of its own and relies on the one the renderer holds; the
        // quad behind has a collider mesh and no renderer, so both ways are tried.
        piece->AddComponent<engine::MeshCollider>();
        back = scene().CreateObject("Back");
        back->transform().setLocalPosition({0, 0, 9});
        back->AddComponent<engine::MeshCollider>()->sharedMesh = UnitQuad();
    }
    engine::GameObject* segment;
    engine::GameObject* piece;
    engine::GameObject* back;
};

TEST_F(RaycastTest, NearestHitAndItsSegmentOnAnAncestor) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({{0.1f, 0.2f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.transform, &piece->transform());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_EQ(hit.point, Vector3(0.1f, 0.2f, 5));
    EXPECT_EQ(hit.transform->gameObject().GetComponentInParent<SegmentMark>(), segment->GetComponent<SegmentMark>());
}

TEST_F(RaycastTest, MissesAndHiddenColliders) {
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({{2, 0, 0}, {0, 0, 1}}, hit)) << "beside the quads";
    EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, -1}}, hit)) << "behind the ray";
    EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 4.0f)) << "beyond the distance";
    // Switching off the parent takes the piece out of the ray's way too, so the same ray goes on
    // to z = 9.
    segment->SetActive(false);
    ASSERT_TRUE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.transform, &back->transform()) << "an inactive piece is not hit";
    EXPECT_EQ(hit.transform->gameObject().GetComponentInParent<SegmentMark>(), nullptr);
}

} // namespace
} // namespace enginetest
