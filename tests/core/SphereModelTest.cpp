// Group angles, the slot hand-over, creation snapshots.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SphereSegmentGroup.h"
#include "tests/support/SphereHarness.h"

using engine::Quaternion;
using engine::Vector3;
using testsupport::SphereHarness;

namespace {

bool contains(const SphereSegmentGroup* g, const SphereSegment* s) {
    return std::find(g->Segments.begin(), g->Segments.end(), s) != g->Segments.end();
}

// Turns a group by `degrees` and hands the slots over, as a completed turn does.
void turnAndHandOver(Sphere& sphere, SphereSegmentGroup* g, float degrees) {
    // UpdateSegmentGroups reads the slots from `states`, so leftovers of an earlier turn must go
    // first. The snapshots come before SetAngle because they tie memberships to places; taken
    // after the turn they would tie the old memberships to the new places.
    sphere.states.clear();
    for (SphereSegment* s : g->Segments) sphere.states.push_back(sphere.Snapshot(s));
    g->SetAngle(g->Angle() + degrees);
    sphere.UpdateSegmentGroups(g);
}

} // namespace

TEST(SphereModel, AngleAxisFollowsTheEngineConvention) {
    // A turn of +90 about +Y carries +Z to +X, and so -Z to -X. The slot tests below rely on this
    // sign.
    Vector3 v = Quaternion::AngleAxis(90.0f, {0, 1, 0}) * Vector3{0, 0, 1};
    EXPECT_TRUE(v == Vector3(1, 0, 0));
}

TEST(SphereModel, WritingAngleTurnsMembersAndWrapsKeepingTheSign) {
    // The stored angle is the remainder that keeps the sign of what was written: 450 - 360 = 90,
    // -450 + 360 = -90. It stays between -360 and 360, both excluded, and -270 is not turned into
    // 90.
    struct Case { float write; float stored; };
    const Case cases[] = {{450, 90}, {-720, 0}, {370, 10}, {360, 0}, {-360, 0}, {-450, -90}, {270, 270}, {-270, -270}};
    for (const Case& c : cases) {
        SphereHarness h;
        SphereSegmentGroup* g = h.f.Group(0);
        SphereSegment* front = h.f.Segment("-Z");
        g->SetAngle(c.write);
        EXPECT_FLOAT_EQ(g->Angle(), c.stored) << c.write;
        // The member turned by the written amount, not the stored one.
        Vector3 expected = Quaternion::AngleAxis(c.write, {0, 1, 0}) * Vector3{0, 0, -1};
        EXPECT_LT((front->Center() - expected).magnitude(), 1e-4f) << c.write;
    }
}

TEST(SphereModel, WritingTheSameAngleTwiceTurnsNothingTheSecondTime) {
    SphereHarness h;
    SphereSegmentGroup* g = h.f.Group(0);
    g->SetAngle(30.0f);
    Quaternion q = h.f.Segment("-Z")->Rotation();
    // SetAngle turns the members by the written angle less the stored one: 30 - 0 the first time,
    // 30 - 30 = 0 now.
    g->SetAngle(30.0f);
    EXPECT_TRUE(h.f.Segment("-Z")->Rotation() == q);
}

TEST(SphereModel, AFarOutAngleFromADamagedSaveStillWraps) {
    SphereHarness h;
    SphereSegmentGroup* g = h.f.Group(0);
    // Neighbouring floats near 1e30 lie about 7.6e22 apart, so taking 360 off changes nothing and
    // a loop of subtractions would never end. Only the range of the result is checked, not its
    // value.
    g->SetAngle(1e30f);
    EXPECT_GT(g->Angle(), -360.0f);
    EXPECT_LT(g->Angle(), 360.0f);
}

TEST(SphereModel, Vector3ToAxis) {
    using A = SphereSegmentGroup::Axis;
    EXPECT_EQ(SphereSegmentGroup::Vector3ToAxis({1, 0, 0}), A::X);
    EXPECT_EQ(SphereSegmentGroup::Vector3ToAxis({0, 1, 0}), A::Y);
    EXPECT_EQ(SphereSegmentGroup::Vector3ToAxis({0, 0, 1}), A::Z);
    // The sign counts: -X is not taken for X but ends up as Z. A stray 1e-6 in another component,
    // as in the next line, is tolerated.
    EXPECT_EQ(SphereSegmentGroup::Vector3ToAxis({-1, 0, 0}), A::Z);
    EXPECT_EQ(SphereSegmentGroup::Vector3ToAxis({1, 0, 1e-6f}), A::X);
}

TEST(SphereModel, CreationCollectsSegmentsInHierarchyOrderAndSnapshotsThem) {
    SphereHarness h;
    Sphere& s = h.sphere();
    ASSERT_TRUE(s.segmentsSet);
    ASSERT_EQ(s.segments.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s.segments[i], h.f.segment[i]);
    ASSERT_EQ(s.startStates.size(), 6u);
    EXPECT_EQ(s.startStates[5].Segment, h.f.Segment("-Z"));
    EXPECT_EQ(s.startStates[5].Groups.size(), 2u);
    EXPECT_EQ(s._sideHelpers.size(), 6u);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereModel, QuarterTurnHandsOverSlotsOfCrossingRings) {
    SphereHarness h;
    Sphere& s = h.sphere();
    SphereSegment* front = h.f.Segment("-Z");
    SphereSegmentGroup* equator = h.f.Group(0);
    SphereSegmentGroup* xRing = h.f.Group(1);
    SphereSegmentGroup* zRing = h.f.Group(2);
    ASSERT_TRUE(contains(xRing, front));
    ASSERT_FALSE(contains(zRing, front));

    turnAndHandOver(s, equator, 90.0f);  // -Z moves to -X
    EXPECT_LT((front->Center() - Vector3{-1, 0, 0}).magnitude(), 1e-4f);
    EXPECT_TRUE(contains(equator, front));
    EXPECT_FALSE(contains(xRing, front));
    EXPECT_TRUE(contains(zRing, front));
    EXPECT_EQ(equator->Segments.size(), 4u);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    EXPECT_EQ(h.Played("rotationStopped"), 1);

    // Then along the other ring it joined.
    turnAndHandOver(s, zRing, -90.0f);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    turnAndHandOver(s, xRing, 180.0f);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereModel, FullTurnChangesNoSlotAndStillPlaysTheSound) {
    SphereHarness h;
    Sphere& s = h.sphere();
    SphereSegmentGroup* equator = h.f.Group(0);
    std::vector<SphereSegment*> before = equator->Segments;
    auto idsBefore = h.f.Segment("-Z")->GetIDs();
    // Each member comes back to the place it left and so takes its own snapshot again. The sound
    // goes with the hand-over, not with a change of slots.
    turnAndHandOver(s, equator, 360.0f);
    EXPECT_EQ(equator->Segments, before);
    EXPECT_EQ(h.f.Segment("-Z")->GetIDs(), idsBefore);
    EXPECT_EQ(h.Played("rotationStopped"), 1);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

TEST(SphereModel, SnapshotWithoutAMatchingMemberIsSkipped) {
    SphereHarness h;
    Sphere& s = h.sphere();
    SphereSegmentGroup* equator = h.f.Group(0);
    s.states.clear();
    for (SphereSegment* seg : equator->Segments) s.states.push_back(s.Snapshot(seg));
    equator->SetAngle(45.0f);  // nobody reaches a slot
    s.UpdateSegmentGroups(equator);
    // At 45 degrees each piece is halfway between two slots, so no snapshot finds a taker. The
    // ring must keep its four members then, not end up empty.
    EXPECT_EQ(equator->Segments.size(), 4u);
    EXPECT_EQ(h.Played("rotationStopped"), 1);
}

TEST(SphereModel, DirectionsOfAnAbsentIdAreEmpty) {
    SphereHarness h;
    SphereSegment* front = h.f.Segment("-Z");
    EXPECT_TRUE(front->GetDirections(2).empty());
    front->RemoveID(0);
    EXPECT_FALSE(front->ContainsID(0));
    // IDs and direction lists pair up by index, so removing an ID has to remove its list too, or
    // the later pairs would shift.
    EXPECT_EQ(front->_directionIDs.size(), front->_directionVectors.size());
    front->ClearDirections();
    EXPECT_TRUE(front->_directionVectors.empty());
}
