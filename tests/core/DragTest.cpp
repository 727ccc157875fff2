// Touch tracking, the pick, group choice, the straight and circular drag.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/Physics.h"
#include "session/PauseController.h"
#include "session/Tutorial.h"
#include "tests/support/SphereHarness.h"
#include "ui/UIHelpButton.h"
#include "ui/UIMainMenu.h"

using engine::Vector2;
using testsupport::SphereHarness;

namespace {

Vector2 frontPoint(const SphereHarness& h) { return h.f.ScreenPointOf(h.f.Segment("-Z")); }

} // namespace

TEST(Drag, PressPicksTheSegmentUnderTheFingerThroughTheRayCast) {
    SphereHarness h;
    h.Press(frontPoint(h));
    EXPECT_TRUE(h.sphere().raycast);
    EXPECT_EQ(h.sphere().selectedSegment, h.f.Segment("-Z"));
    EXPECT_FALSE(h.sphere().mouseDown);
    h.Release();

    h.Press(h.f.ScreenPoint({1.0f, 0.1f, -0.3f}));
    EXPECT_EQ(h.sphere().selectedSegment, h.f.Segment("+X"));
    h.Release();

    h.Press({5, 5});  // empty space
    EXPECT_FALSE(h.sphere().raycast);
}

TEST(Drag, SwipeDirectionChoosesTheGroup) {
    struct Case { const char* what; Vector2 step; int group; float sense; };
    const Case cases[] = {
        {"left over the front turns the equator positively", {-4, 0}, 0, +1},
        {"right over the front turns the equator negatively", {4, 0}, 0, -1},
        {"up over the front turns the x ring positively", {0, 4}, 1, +1},
        {"down over the front turns the x ring negatively", {0, -4}, 1, -1},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        h.Press(frontPoint(h));
        h.Move(c.step, 10);
        ASSERT_NE(h.sphere().selectedGroup, nullptr) << c.what;
        EXPECT_EQ(h.sphere().selectedGroup->ID, c.group) << c.what;
        EXPECT_GT(h.sphere().selectedGroup->Angle() * c.sense, 0.0f) << c.what;
    }
}

TEST(Drag, DirectionsSeenEdgeOnDoNotWinTheChoice) {
    // On +X the equator moves the segment straight at the camera: its directions are zero
    // on screen and must not beat the z ring, whose directions point up the screen.
    SphereHarness h;
    h.Press(h.f.ScreenPoint({1.0f, 0.0f, -0.3f}));
    ASSERT_EQ(h.sphere().selectedSegment, h.f.Segment("+X"));
    h.Move({0, 4}, 10);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    EXPECT_EQ(h.sphere().selectedGroup->ID, 2);
}

TEST(Drag, AStillFingerChoosesNoGroupEvenWithoutAThreshold) {
    // With no threshold a finger that has not moved has no swipe direction; it must not
    // pick the first group of the list by default.
    SphereHarness h;
    h.sphere().MinimumDetectedMovement = 0.0f;
    h.Press(frontPoint(h));
    h.Frames(5);
    EXPECT_EQ(h.sphere().selectedGroup, nullptr);
    h.Release();
    EXPECT_FALSE(h.sphere().snapping);
    EXPECT_EQ(h.Played("rotationCanceled"), 0);
    h.Press(frontPoint(h));
    h.Move({0, 2}, 1);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    EXPECT_EQ(h.sphere().selectedGroup->ID, 1);
}

TEST(Drag, StraightDragTurnsByTheSpeedPerReferencePixel) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-3, 0}, 4);  // 12 px: the group is chosen in the fourth frame
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    EXPECT_NEAR(h.sphere().selectedGroup->Angle(), 3 * 0.33f, 1e-4f);  // only the choice frame's movement
    float start = h.sphere().selectedGroup->Angle();
    h.Move({-3, 0}, 91);  // 273 px
    EXPECT_NEAR(h.sphere().selectedGroup->Angle() - start, 90.0f, 0.1f);
    h.Move({6, 0}, 91);
    EXPECT_NEAR(h.sphere().selectedGroup->Angle() - start, -90.0f, 0.1f);
}

TEST(Drag, DistancesAreScaledToAReferenceHeightOf1280) {
    SphereHarness h;
    h.backend.SetScreenSize(360, 640);
    h.Frames(1);
    h.Press(frontPoint(h));
    h.Move({-3, 0}, 2);  // 12 reference px: chosen
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    float start = h.sphere().selectedGroup->Angle();
    h.Move({-3, 0}, 30);  // 90 px on a half-height screen: 180 reference px
    EXPECT_NEAR(h.sphere().selectedGroup->Angle() - start, 180.0f * 0.33f, 0.1f);
}

TEST(Drag, BelowTheThresholdNothingTurnsAndReleaseStartsNoSnap) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-3, 0}, 3);  // 9 px < 10
    EXPECT_EQ(h.sphere().selectedGroup, nullptr);
    h.Release();
    EXPECT_FALSE(h.sphere().snapping);
    EXPECT_EQ(h.Played("rotationCanceled"), 0);
    EXPECT_EQ(h.sphere().Rotations, 0);
}

TEST(Drag, ReleaseFrameAppliesNoMovementAndStartsTheSnap) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-5, 0}, 4);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    SphereSegmentGroup* g = h.sphere().selectedGroup;
    float before = g->Angle();
    // The finger jumps 100 px and lifts within one frame: the touch is seen ended there.
    Vector2 p = h.at() + Vector2{-100, 0};
    h.backend.PointerMove(0, p);
    h.backend.PointerUp(0, p);
    h.Frames(1);
    EXPECT_TRUE(h.sphere().snapping);
    // Only the snap's first step (180 deg/s for one frame) moved the group, not 33 degrees.
    EXPECT_LE(std::fabs(g->Angle() - before), 180.0f / 60.0f + 1e-3f);
}

TEST(Drag, SecondFingerIsIgnoredAndNotTakenOver) {
    SphereHarness h;
    h.Press(frontPoint(h), 0);
    h.Press(h.f.ScreenPoint({1.0f, 0.1f, -0.3f}), 1);
    EXPECT_EQ(h.sphere()._touchId, 0);
    EXPECT_EQ(h.sphere().selectedSegment, h.f.Segment("-Z"));
    h.Release(0);
    h.Move({0, 5}, 5, 1);  // the other finger is already down: it is not followed
    EXPECT_EQ(h.sphere()._touchId, -1);
    EXPECT_EQ(h.sphere().selectedGroup, nullptr);
}

TEST(Drag, BentPathSwitchesToCircularDrag) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-2, 0}, 10);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    h.Move({0, 3}, 25);  // the list fills; the last 30 samples run mostly upwards
    EXPECT_FALSE(h.sphere().useOriginalDirection);
    EXPECT_FALSE(h.sphere().canChangeControls);
    EXPECT_EQ(h.sphere().selectedGroup->ID, 0);
}

TEST(Drag, PastFiveHundredReferencePixelsTheDragStaysStraight) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-18, 0}, 30);  // 540 px by the 30th sample
    EXPECT_FALSE(h.sphere().canChangeControls);
    h.Move({0, 5}, 40);
    EXPECT_TRUE(h.sphere().useOriginalDirection);
}

TEST(Drag, CircularDragFollowsTheRingMemberUnderTheFinger) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-2, 0}, 10);
    h.Move({0, 3}, 25);
    ASSERT_FALSE(h.sphere().useOriginalDirection);
    SphereSegment* first = h.sphere().selectedSegment;
    // Over the top segment, which is not on the turning ring: nothing changes.
    h.Move({0, 120}, 1);
    h.Frames(3);
    EXPECT_EQ(h.sphere().selectedSegment, first);
    // Back down and along the ring until another of its members is under the finger.
    h.Move({0, -120}, 1);
    // A fast circular speed lets the ring overtake the finger, so the next member comes under it.
    h.sphere().CircularDragAndDropSpeed = 1.0f;
    for (int i = 0; i < 40 && h.sphere().selectedSegment == first; ++i) h.Move({-12, 0}, 1);
    SphereSegment* now = h.sphere().selectedSegment;
    EXPECT_NE(now, first);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->ContainsID(0));
    engine::Camera* cam = h.f.camera;
    engine::RaycastHit hit;
    engine::Vector3 target = cam->ScreenToWorldPoint({h.at().x, h.at().y, h.sphere().mousePosition.z});
    ASSERT_TRUE(engine::Physics::Raycast({cam->transform().position(), (target - cam->transform().position()).normalized()}, hit));
    EXPECT_EQ(hit.transform->gameObject().GetComponent<SphereSegment>(), now);
}

TEST(Drag, GatesStopTheFrameStep) {
    struct Case { const char* what; bool* flag; };
    const Case cases[] = {{"paused", &GateFlags::Paused}, {"menu", &GateFlags::InMenu}, {"help", &GateFlags::HelpActive}};
    for (const Case& c : cases) {
        SphereHarness h;
        float time = h.sphere().TimeElapsed;
        *c.flag = true;
        h.Press(frontPoint(h));
        h.Move({-4, 0}, 10);
        EXPECT_EQ(h.sphere()._touchId, -1) << c.what;
        EXPECT_EQ(h.sphere().selectedGroup, nullptr) << c.what;
        EXPECT_EQ(h.sphere().TimeElapsed, time) << c.what;
    }
    SphereHarness h;
    h.sphere().Animating = true;
    h.Press(frontPoint(h));
    h.Move({-4, 0}, 10);
    EXPECT_EQ(h.sphere().selectedGroup, nullptr);
}

TEST(Drag, OnPauseForgetsTheTouchAndSnaps) {
    SphereHarness h;
    h.Press(frontPoint(h));
    h.Move({-4, 0}, 10);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    h.sphere().OnPause();
    EXPECT_EQ(h.sphere()._touchId, -1);
    EXPECT_TRUE(h.sphere().snapping);
}

class TutorialDrag : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<SphereHarness>();
        auto* o = h->engine.scene().CreateObject("Tutorial");
        tut = o->AddComponent<Tutorial>();
        TutorialStep step;
        step.UnlockedSegments = {h->f.Segment("-Z")};
        step.GroupID = 0;
        step.PositiveRotation = true;
        step.targetAngle = 90.0f;
        tut->steps.push_back(step);
        Tutorial::CurrentTutorial = tut;
        GateFlags::TutorialPlaying = true;
        GateFlags::SphereControlsEnabled = true;
    }
    std::unique_ptr<SphereHarness> h;
    Tutorial* tut = nullptr;
};

TEST_F(TutorialDrag, OnlyTheStepsGroupTurns) {
    h->Press(frontPoint(*h));
    h->Move({0, 4}, 10);  // would turn group 1
    EXPECT_EQ(h->sphere().selectedGroup, nullptr);
    EXPECT_EQ(h->sphere().selectedSegment, nullptr);
    EXPECT_FLOAT_EQ(h->f.Group(1)->Angle(), 0.0f);
    h->Release();
    h->Press(frontPoint(*h));
    h->Move({-4, 0}, 10);
    ASSERT_NE(h->sphere().selectedGroup, nullptr);
    EXPECT_EQ(h->sphere().selectedGroup->ID, 0);
}

TEST_F(TutorialDrag, LockedSegmentsCannotBePicked) {
    h->Press(h->f.ScreenPoint({1.0f, 0.1f, -0.3f}));
    EXPECT_EQ(h->sphere().selectedSegment, nullptr);
    EXPECT_FALSE(h->sphere().raycast);
}

TEST_F(TutorialDrag, ControlsOffStopsTheFrameStep) {
    GateFlags::SphereControlsEnabled = false;
    float time = h->sphere().TimeElapsed;
    h->Press(frontPoint(*h));
    h->Move({-4, 0}, 10);
    EXPECT_EQ(h->sphere()._touchId, -1);
    EXPECT_EQ(h->sphere().TimeElapsed, time);
}
