// The puzzle core on the game's own spheres: every ring's quarter turn hands the slots
// over consistently, a drag turns a ring, and the saved state round-trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/SphereBuilder.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/Random.h"
#include "session/SphereSwitcher.h"
#include "tests/core/CoreChecks.h"
#include "tests/support/GameSphereScene.h"

namespace {

using GameSphere = testsupport::GameSphereScene;

// Each segment's drag IDs are exactly the groups it is in, and no member is listed twice.
::testing::AssertionResult membershipsConsistent(const Sphere& s) {
    // Rebuilds each segment's group set from the groups' own member lists, then holds it against
    // what the segment stores about itself, so a hand-over that updated one side and not the other
    // shows up.
    for (SphereSegment* seg : s.segments) {
        std::set<int32_t> in;
        for (auto& g : s.SegmentGroups) {
            auto n = std::count(g->Segments.begin(), g->Segments.end(), seg);
            if (n > 1) return ::testing::AssertionFailure() << seg->gameObject().name() << " twice in group " << g->ID;
            if (n == 1) in.insert(g->ID);
        }
        std::set<int32_t> ids(seg->_directionIDs.begin(), seg->_directionIDs.end());
        if (ids != in) return ::testing::AssertionFailure() << seg->gameObject().name() << " has drag IDs of another slot";
        if (seg->_directionIDs.size() != seg->_directionVectors.size())
            return ::testing::AssertionFailure() << seg->gameObject().name() << " IDs and vectors differ in length";
    }
    return ::testing::AssertionSuccess();
}

class GameSpheres : public ::testing::TestWithParam<LevelType> {};

} // namespace

TEST_P(GameSpheres, EveryQuarterTurnHandsOverAndTheWayBackRestores) {
    GameSphere w(GetParam());
    Sphere& s = *w.sphere;
    ASSERT_TRUE(s.segmentsSet);
    ASSERT_FALSE(s.SegmentGroups.empty());
    EXPECT_TRUE(s.SphereAssembled());
    EXPECT_TRUE(membershipsConsistent(s));
    SphereState solved = s.Save();
    for (auto& gp : s.SegmentGroups) {
        SphereSegmentGroup* g = gp.get();
        size_t members = g->Segments.size();
        for (float turn : {90.0f, -90.0f}) {
            // UpdateSegmentGroups runs after the turn, so the members are recorded here while they
            // still stand in their old slots; clearing first keeps the previous turn's records
            // out.
            s.states.clear();
            for (SphereSegment* seg : g->Segments) s.states.push_back(s.Snapshot(seg));
            g->SetAngle(g->Angle() + turn);
            s.UpdateSegmentGroups(g);
            EXPECT_EQ(g->Segments.size(), members) << "group " << g->ID;
            EXPECT_TRUE(membershipsConsistent(s)) << "group " << g->ID << " turned " << turn;
        }
        // The +90 and -90 turns cancel, so each group starts from the solved layout and a failure
        // belongs to the group named.
        EXPECT_TRUE(s.SphereAssembled()) << "group " << g->ID;
    }
    SphereState back = s.Save();
    EXPECT_TRUE(SameArrangement(solved, back));
}

TEST_P(GameSpheres, ScrambleSaveLoadAndReset) {
    GameSphere w(GetParam());
    Sphere& s = *w.sphere;
    SphereState solved = s.Save();
    for (int i = 0; i < 15; ++i) {
        s.RotateRandomGroup();
        // Lets the turn play out before the next one starts; the cap of 20 frames keeps a turn
        // that never ends from hanging the test.
        for (int k = 0; k < 20 && s.randomRotatingGroup; ++k) w.engine.Frame();
    }
    EXPECT_TRUE(membershipsConsistent(s));
    SphereState saved;
    ASSERT_TRUE(SphereState::FromJson(s.Save().ToJson(), saved));
    // Load must rebuild the scramble from the saved data alone, so the sphere is first put back to
    // solved.
    s.Reset();
    EXPECT_TRUE(SameArrangement(solved, s.Save()));
    std::string error;
    ASSERT_TRUE(s.Load(saved, &error)) << error;
    EXPECT_TRUE(SameArrangement(saved, s.Save()));
    EXPECT_TRUE(membershipsConsistent(s));
}

TEST_P(GameSpheres, ADragOverTheFrontTurnsARing) {
    GameSphere w(GetParam());
    Sphere& s = *w.sphere;
    s.MinimumDetectedMovement = 10.0f;
    SphereSegment* front = s.segments.front();
    for (SphereSegment* seg : s.segments)
        if (seg->Center().z < front->Center().z) front = seg;
    engine::Vector3 sp = w.camera->WorldToScreenPoint(front->Center());
    engine::Vector2 p{sp.x, sp.y};
    w.backend.PointerDown(0, p);
    for (int i = 0; i < 3; ++i) w.engine.Frame();
    EXPECT_EQ(s.selectedSegment, front);
    // Along one of the segment's own drag directions (the camera is not turned).
    ASSERT_FALSE(front->_directionIDs.empty());
    engine::Vector3 d = front->GetDirections(front->_directionIDs[0]).at(0);
    // With the camera unturned, world x and y run along screen x and y, so dropping z gives the
    // swipe direction, here 5 px long per frame.
    engine::Vector2 step = engine::Vector2{d.x, d.y}.normalized() * 5.0f;
    for (int i = 0; i < 40; ++i) {
        p += step;
        w.backend.PointerMove(0, p);
        w.engine.Frame();
    }
    ASSERT_NE(s.selectedGroup, nullptr);
    // Kept for the checks after the release, since the loop below waits for selectedGroup to
    // become null.
    SphereSegmentGroup* g = s.selectedGroup;
    EXPECT_GT(std::fabs(g->Angle()), 30.0f);
    for (int i = 0; i < 30; ++i) w.engine.Frame();
    w.backend.PointerUp(0, p);
    for (int i = 0; i < 120 && (s.snapping || s.selectedGroup); ++i) w.engine.Frame();
    // Any multiple of 90 leaves no remainder, so 0, 90 and -180 pass, while a ring stopped at 89
    // does not.
    EXPECT_FLOAT_EQ(std::fmod(g->Angle(), 90.0f), 0.0f);
    EXPECT_TRUE(membershipsConsistent(s));
}

TEST_P(GameSpheres, AFinishedScrambleIsNeverSolved) {
    GameSphere w(GetParam());
    Sphere& s = *w.sphere;
    for (int seed = 1; seed <= 300; ++seed) {
        s.Reset();
        // Seeded after Reset, so the turns depend on the seed alone and the seed in the message is
        // enough to repeat a failure.
        engine::Random::InitState(seed);
        for (int i = 0; i < 20; ++i) s.RotateRandomGroup();
        // Random turns can undo each other, as +90 followed by -90 on one ring does, so
        // FinishScramble has to leave an unsolved sphere whatever they add up to.
        s.FinishScramble();
        ASSERT_FALSE(s.SphereAssembled()) << "seed " << seed;
    }
    EXPECT_EQ(s.Rotations, 0);
    EXPECT_TRUE(s.revertStates.empty());
    EXPECT_TRUE(membershipsConsistent(s));
}

// gtest needs unique names made of letters, digits and underscores, so the enum's number is used:
// value 2 gives Kind2.
INSTANTIATE_TEST_SUITE_P(Core, GameSpheres,
                         ::testing::Values(LevelType::TwoColors, LevelType::FourColors,
                                           LevelType::EightColors),
                         [](const auto& info) { return "Kind" + std::to_string(static_cast<int>(info.param)); });
