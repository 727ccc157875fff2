// Undo: records, the undo motion and the restored slots.
#include <gtest/gtest.h>

#include "platform/services/Analytics.h"
#include "session/Tutorial.h"
#include "tests/core/CoreChecks.h"
#include "tests/support/SphereHarness.h"

using engine::Vector2;
using testsupport::SphereHarness;

namespace {


// Counts whatever has been recorded so far under this name, so a caller takes the count before and
// after and compares the difference.
int countEvents(const char* name) {
    int n = 0;
    for (const auto& e : engine::Analytics::Current().Recorded())
        if (e.name == name) ++n;
    return n;
}

} // namespace

// With no record on the stack a request has to change nothing: no motion starts and it isn't
// counted as a cancel.
TEST(Revert, NothingToUndoAtTheStart) {
    SphereHarness h;
    EXPECT_FALSE(h.sphere().CanRevert());
    h.sphere().Revert();
    EXPECT_FALSE(h.sphere().reverting);
    EXPECT_EQ(h.sphere().Cancels, 0);
}

// Undos are counted in Cancels and don't lower Rotations, so after three moves and three undos
// both stand at 3. For the comparison the move count and the clock are set back to their starting
// values, as undo restores neither.
TEST(Revert, ThreeMovesThenThreeUndosGiveBackTheStart) {
    SphereHarness h;
    SphereState start = h.sphere().Save();
    h.SlowTurn({-10, 0}, 28);  // equator
    h.SlowTurn({0, 10}, 28);   // x ring
    h.SlowTurn({10, 0}, 28);   // equator, the other way
    ASSERT_EQ(h.sphere().Rotations, 3);
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h.sphere().CanRevert());
        h.sphere().Revert();
        EXPECT_TRUE(h.sphere().reverting);
        h.RunUntilIdle();
        EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    }
    EXPECT_FALSE(h.sphere().CanRevert());
    EXPECT_EQ(h.sphere().Rotations, 3);
    EXPECT_EQ(h.sphere().Cancels, 3);
    SphereState end = h.sphere().Save();
    end.Rotations = 0;
    end.TimeElapsed = start.TimeElapsed;
    EXPECT_TRUE(SameArrangement(start, end));
}

TEST(Revert, UndoTakesTheShortWayAcrossTheWrap) {
    // pre is the number of drag frames in a first turn, 0 for none, and frames is the length of
    // the turn that gets undone.
    struct Case { const char* what; int pre; int frames; float stepAngle; };
    // stepAngle: the sense in which the undo turns the group.
    const Case cases[] = {
        {"from 270 to 360 (stored 0) turns back by -90", 27, 9, -1},
        {"a +180 move is undone by +180", 0, 18, +1},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        if (c.pre) h.SlowTurn({-10, 0}, c.pre);
        float before = h.f.Group(0)->Angle();
        SphereState arrangement = h.sphere().Save();
        h.SlowTurn({-10, 0}, c.frames);
        // One record per finished turn: the preparing one, if there is one, and the one under
        // test.
        ASSERT_EQ(h.sphere().revertStates.size(), c.pre ? 2u : 1u) << c.what;
        h.sphere().Revert();
        // Only the first frame shows which way the undo goes, since both ways round end in the
        // same place.
        h.Frames(1);
        float first = h.f.Group(0)->Angle();
        // Measured from where the undo starts: stored 0 in the first case, 180 in the second. A
        // first frame at -6 gives -6 times -1, and one at 186 gives 6 times +1, so both come out
        // positive when the sense is right.
        float moved = first - (c.pre ? 0.0f : 180.0f);
        EXPECT_GT(moved * c.stepAngle, 0.0f) << c.what << " first undo frame at " << first;
        h.RunUntilIdle();
        // The recorded angle has to come back, not just an equivalent one: turning by -90 from 0
        // arrives at -90, yet the group must read 270 again.
        EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), before) << c.what;
        SphereState after = h.sphere().Save();
        after.Rotations = arrangement.Rotations;
        after.TimeElapsed = arrangement.TimeElapsed;
        EXPECT_TRUE(SameArrangement(arrangement, after)) << c.what;
    }
}

TEST(Revert, QuarterTurnUndoTakesAQuarterSecondWithoutSounds) {
    SphereHarness h;
    // At 0.01 s a frame, the frame count below reads as hundredths of a second.
    h.backend.SetFrameTime(0.01);
    h.SlowTurn({-10, 0}, 28);
    // Taken after the turn, which plays sounds of its own, so only sounds from the undo could
    // raise the counts.
    int stopped = h.Played("rotationStopped"), turning = h.Played("rotation");
    h.sphere().Revert();
    int frames = 0;
    // The limit of 100 ends the loop if the undo doesn't finish, so the test fails instead of
    // hanging.
    while (h.sphere().reverting && frames < 100) {
        h.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 25, 1);
    EXPECT_EQ(h.Played("rotationStopped"), stopped);
    EXPECT_EQ(h.Played("rotation"), turning);
}

// Two finished turns come first, so there are records to undo and a refusal can only come from the
// state the sphere is in.
TEST(Revert, RefusedDuringADragASnapOrAnotherUndo) {
    SphereHarness h;
    h.SlowTurn({-10, 0}, 28);
    h.SlowTurn({-10, 0}, 28);
    // During a drag.
    h.Press(h.f.ScreenPoint({0, 0, -1}));
    h.Move({-10, 0}, 5);
    h.sphere().Revert();
    EXPECT_FALSE(h.sphere().reverting);
    // During the snap.
    h.Release();
    ASSERT_TRUE(h.sphere().snapping);
    h.sphere().Revert();
    EXPECT_FALSE(h.sphere().reverting);
    h.RunUntilIdle();
    // During another undo.
    h.sphere().Revert();
    ASSERT_TRUE(h.sphere().reverting);
    h.Frames(1);
    size_t records = h.sphere().revertStates.size();
    h.sphere().Revert();
    // Revert has been called four times by now, during the drag, during the snap, when idle and
    // during the undo, and only the idle call counts.
    EXPECT_EQ(h.sphere().Cancels, 1);
    h.RunUntilIdle();
    // The record stays on the stack while the undo moves, because the landing still needs it, and
    // is removed at the end.
    EXPECT_EQ(h.sphere().revertStates.size(), records - 1);
    // While animating.
    h.sphere().Animating = true;
    // At least one record is left here, so it is Animating alone that forbids the undo.
    EXPECT_FALSE(h.sphere().CanRevert());
}

// The turn is made before the flags are set, so that there is something to undo. The ring back at
// 0 shows the motion ran to its end with the controls off.
TEST(Revert, UndoRunsWhileATutorialStepHasControlsOffAndNoDragStarts) {
    SphereHarness h;
    h.SlowTurn({-10, 0}, 28);
    auto* tut = h.engine.scene().CreateObject("Tutorial")->AddComponent<Tutorial>();
    Tutorial::CurrentTutorial = tut;
    GateFlags::TutorialPlaying = true;
    GateFlags::SphereControlsEnabled = false;
    h.sphere().Revert();
    h.RunUntilIdle();
    EXPECT_FALSE(h.sphere().reverting);
    EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), 0.0f);
}

TEST(Revert, TutorialRevertEventOnlyBetweenTutorialSteps) {
    struct Case { const char* what; bool current; bool playing; int events; };
    const Case cases[] = {{"no tutorial", false, false, 0}, {"a step playing", true, true, 0}, {"between steps", true, false, 1}};
    for (const Case& c : cases) {
        SphereHarness h;
        h.SlowTurn({-10, 0}, 28);
        Tutorial* tut = h.engine.scene().CreateObject("Tutorial")->AddComponent<Tutorial>();
        // The current tutorial and the gate flags live outside the harness, so every case sets
        // them all instead of relying on what the case before left.
        Tutorial::CurrentTutorial = c.current ? tut : nullptr;
        GateFlags::TutorialPlaying = c.playing;
        GateFlags::SphereControlsEnabled = true;
        int before = countEvents("tutorialRevert");
        h.sphere().Revert();
        // No frame runs between the request and this count, so the event has to be recorded by
        // Revert itself, not when the motion lands.
        EXPECT_EQ(countEvents("tutorialRevert") - before, c.events) << c.what;
    }
}
