// The solved test: side regions, markers, and when a solved sphere is reported.
#include <gtest/gtest.h>

#include "core/SideHelper.h"
#include "core/WinHelper.h"
#include "tests/support/SphereHarness.h"

using engine::Vector2;
using testsupport::SphereHarness;

TEST(Win, ResetSolvedSphereIsNotReportedUntilAMoveIsMade) {
    SphereHarness h;
    EXPECT_TRUE(h.sphere().SphereAssembled());
    // SphereAssembled looks at the arrangement alone. SphereGotAssembled also wants at least one
    // counted move, no undo running and no segment picked.
    EXPECT_FALSE(h.sphere().SphereGotAssembled());  // no move yet
    h.SlowTurn({-10, 0}, 9);
    EXPECT_FALSE(h.sphere().SphereAssembled());
    EXPECT_FALSE(h.sphere().SphereGotAssembled());
    h.SlowTurn({10, 0}, 9);
    EXPECT_EQ(h.sphere().Rotations, 2);
    EXPECT_TRUE(h.sphere().SphereGotAssembled());
}

TEST(Win, AnUndoBackToSolvedIsReportedOnceItEnds) {
    SphereHarness h;
    h.SlowTurn({-10, 0}, 9);
    h.sphere().Revert();
    h.Frames(1);
    EXPECT_FALSE(h.sphere().SphereGotAssembled());  // undo running
    h.RunUntilIdle();
    // The undone move stays counted, so Rotations is still 1 and the solved sphere passes as
    // reached by play.
    EXPECT_TRUE(h.sphere().SphereGotAssembled());
}

TEST(Win, APickedSegmentHoldsTheReportBack) {
    SphereHarness h;
    h.SlowTurn({-10, 0}, 9);
    h.SlowTurn({10, 0}, 9);
    h.Press(h.f.ScreenPoint({0, 0, -1}));
    EXPECT_FALSE(h.sphere().SphereGotAssembled());
    h.Release();
    h.Frames(2);
    // A tap that turned nothing leaves its segment picked until the next completed move.
    EXPECT_NE(h.sphere().selectedSegment, nullptr);
    EXPECT_FALSE(h.sphere().SphereGotAssembled());
}

TEST(Win, NeedsSidesAndASessionAndSimulateWinForcesIt) {
    {
        SphereHarness h(/*withSwitcher=*/false);
        // A counted move rules out the no-move reason, leaving the absent switcher as what holds
        // the report back. SimulateWin gets past that too, until Reset.
        h.sphere().Rotations = 1;
        EXPECT_FALSE(h.sphere().SphereAssembled());
        EXPECT_FALSE(h.sphere().SphereGotAssembled());
        h.sphere().SimulateWin();
        EXPECT_TRUE(h.sphere().SphereGotAssembled());
        h.sphere().Reset();
        EXPECT_FALSE(h.sphere().SphereGotAssembled());
    }
    {
        SphereHarness h;
        // A sphere without sides is not solved, though a side without markers passes.
        h.sphere()._sideHelpers.clear();
        EXPECT_FALSE(h.sphere().SphereAssembled());
    }
}

TEST(Win, SideHelperChecksEveryMarker) {
    SphereHarness h;
    SideHelper* side = h.sphere()._sideHelpers[0];
    EXPECT_TRUE(side->IsPassed());
    // Side 0 is the region of +X, so a marker from the -Z piece does not belong there, and one
    // wrong marker is enough to fail the side.
    side->helpers.push_back(h.f.Segment("-Z")->gameObject().GetComponentInChildren<WinHelper>());
    EXPECT_FALSE(side->IsPassed());
    side->helpers.clear();
    EXPECT_TRUE(side->IsPassed());  // no markers: passes
    // Collects the markers afresh from what lies in the region: +X's own, without the foreign one.
    side->UpdateWinHelpers();
    ASSERT_EQ(side->helpers.size(), 1u);
    EXPECT_EQ(side->helpers[0], h.f.Segment("+X")->gameObject().GetComponentInChildren<WinHelper>());
}

TEST(Win, ReactivationClearsTheForcedWin) {
    SphereHarness h;
    h.sphere().SimulateWin();
    h.f.root->SetActive(false);
    h.f.root->SetActive(true);
    EXPECT_FALSE(h.sphere()._isAssambled);
}
