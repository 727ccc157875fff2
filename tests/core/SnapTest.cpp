// Snap targets, the snap motion and its finish, the caps and the time count.
#include <gtest/gtest.h>

#include "session/Tutorial.h"
#include "tests/support/SphereHarness.h"

using engine::Vector2;
using testsupport::SphereHarness;

namespace {

// Drags the equator by `degrees` (one degree per pixel, left is positive) with the finger
// on the front slot, and releases as a flick or after a long hold.
void dragEquator(SphereHarness& h, int degrees, bool flick) {
    h.sphere().DragAndDropSpeed = 1.0f;
    h.Press(h.f.ScreenPoint({0, 0, -1}));  // whichever segment fills the front slot
    // Positive degrees need a drag to the left, so sense is the sign of the horizontal movement
    // that turns the ring the wanted way.
    int sense = degrees < 0 ? 1 : -1;
    // 12 px to choose the group; 6 of them are taken back so only the choice frame counts.
    h.Move({sense * 6.0f, 0}, 1);
    // This move reaches the 12 px and chooses the group, and its own 6 px already turn the ring.
    h.Move({sense * 6.0f, 0}, 1);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    // What is still to turn, counted along the drag: 45 and -45 both leave 39. 0 leaves -6, so the
    // finger goes back over the 6 degrees already made.
    int rest = degrees * -sense - 6;
    int step = rest >= 0 ? 1 : -1;
    // Integer division cuts towards zero, so 94 gives 90 and -6 gives 0. The 90 go as three frames
    // of 30 px and the last 4 as single pixels.
    int big = rest / 30 * 30;
    if (big != 0) h.Move({sense * 30.0f * step, 0}, big / 30 * step);
    for (int i = big; i != rest; i += step) h.Move({sense * 1.0f * step, 0}, 1);
    // The finger rests for half a second, so the release counts as slow. Without this wait it is
    // taken as a flick.
    if (!flick) h.Frames(30);
}

} // namespace

TEST(Snap, TargetsFromTheReleaseAngle) {
    // step: 0 no tutorial, +1 a tutorial step asking for a positive turn, -1 a negative one.
    struct Case { const char* what; int step; int pre; int degrees; bool flick; float target; float stored; int moves; };
    // A slow release goes to the nearest quarter, with the half going outward: 44 gives 0, 45
    // gives 90, -45 gives -90. A flick goes on to the next quarter in the direction of the drag,
    // so 100 gives 180. target is the angle before wrapping and stored the one after it: 350 aims
    // at 360, is stored as 0 and still counts as a move. moves includes the preparing turn.
    const Case cases[] = {
        {"slow 44 goes back", 0, 0, 44, false, 0, 0, 0},
        {"slow 45 goes on", 0, 0, 45, false, 90, 90, 1},
        {"slow -44 goes back", 0, 0, -44, false, 0, 0, 0},
        {"slow -45 goes on", 0, 0, -45, false, -90, -90, 1},
        {"slow 100 goes to 90", 0, 0, 100, false, 90, 90, 1},
        {"flick 100 goes to 180", 0, 0, 100, true, 180, 180, 1},
        {"flick 10 goes to 90", 0, 0, 10, true, 90, 90, 1},
        {"flick -10 goes to -90", 0, 0, -10, true, -90, -90, 1},
        {"flick at the start goes to 90", 0, 0, 0, true, 90, 90, 1},
        {"slow full turn counts as a move", 0, 0, 350, false, 360, 0, 1},
        {"from 270, +100 (stored 10) settles at 0", 0, 270, 100, false, 0, 0, 2},
        {"tutorial positive, slow 30: back", +1, 0, 30, false, 0, 0, 0},
        {"tutorial positive, slow 50: the target", +1, 0, 50, false, 90, 90, 1},
        {"tutorial positive, slow 120: down to the target", +1, 0, 120, false, 90, 90, 1},
        {"tutorial positive, flick 10: the target", +1, 0, 10, true, 90, 90, 1},
        {"tutorial negative, slow -50: the target", -1, 0, -50, false, -90, -90, 1},
        {"tutorial negative, slow +50: back", -1, 0, 50, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        if (c.pre) {
            dragEquator(h, c.pre, false);
            h.ReleaseAndSettle();
            ASSERT_FLOAT_EQ(h.f.Group(0)->Angle(), static_cast<float>(c.pre)) << c.what;
        }
        if (c.step) {
            auto* tut = h.engine.scene().CreateObject("Tutorial")->AddComponent<Tutorial>();
            TutorialStep step;
            // The unlocked piece has to be the one dragEquator presses, the front slot at -Z. That
            // holds because no tutorial row makes a preparing turn, which would bring another
            // piece there.
            step.UnlockedSegments = {h.f.Segment("-Z")};
            step.GroupID = 0;
            step.PositiveRotation = c.step > 0;
            step.targetAngle = c.step * 90.0f;
            tut->steps.push_back(step);
            Tutorial::CurrentTutorial = tut;
            GateFlags::TutorialPlaying = true;
            GateFlags::SphereControlsEnabled = true;
        }
        dragEquator(h, c.degrees, c.flick);
        ASSERT_NE(h.sphere().selectedGroup, nullptr) << c.what;
        // Read before the release, because the selection is cleared once the snap ends.
        float released = h.sphere().selectedGroup->Angle();
        h.Release();
        EXPECT_FLOAT_EQ(h.sphere().snapTarget, c.target) << c.what << " released at " << released;
        h.RunUntilIdle();
        EXPECT_FALSE(h.sphere().snapping) << c.what;
        EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), c.stored) << c.what;
        EXPECT_EQ(h.sphere().Rotations, c.moves) << c.what;
        // Undo records and counted moves go together: a drag that snaps back to where it began
        // leaves neither.
        EXPECT_EQ(h.sphere().revertStates.size(), static_cast<size_t>(c.moves)) << c.what;
        EXPECT_EQ(h.sphere().selectedGroup, nullptr) << c.what;
        EXPECT_EQ(h.sphere().selectedSegment, nullptr) << c.what;
        EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f)) << c.what;
        // Equal to what the preparing turn alone would count means the drag itself went back,
        // which plays the cancel sound. Otherwise every counted turn has played the stop sound,
        // two in the row that starts from 270.
        if (c.moves == (c.pre ? 1 : 0)) EXPECT_EQ(h.Played("rotationCanceled"), 1) << c.what;
        else EXPECT_EQ(h.Played("rotationStopped"), c.moves) << c.what;
    }
}

TEST(Snap, MotionRunsAtSnapSpeedWithoutOvershoot) {
    SphereHarness h;
    h.backend.SetFrameTime(1.0 / 100.0);
    dragEquator(h, 45, false);
    h.Release();  // the snap starts and makes its first step in this frame
    // Starts at 1 for the step made during the release. At 100 frames a second and 180 degrees a
    // second a step is 1.8 degrees, so 45 degrees take 25 steps.
    int frames = 1;
    float last = h.f.Group(0)->Angle();
    while (h.sphere().snapping && frames < 100) {
        h.Frames(1);
        ++frames;
        float now = h.f.Group(0)->Angle();
        EXPECT_LE(now, 90.0f);
        // Together with the limit above: the angle may only rise and must not pass 90, even when
        // the last step would be longer than what is left.
        EXPECT_GE(now, last);
        last = now;
    }
    // 45 degrees at 180 per second: a quarter of a second.
    EXPECT_NEAR(frames, 25, 1);
    EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), 90.0f);
}

TEST(Snap, RotationSoundEveryRotationAudioAngle) {
    SphereHarness h;
    dragEquator(h, 100, false);
    int during = h.Played("rotation");
    EXPECT_EQ(during, 3);  // 6, then 30-degree frames: 36, 30, 30, then 4 left over
    // The degrees since the last sound wait here for the next one. The end of the snap clears
    // them, so the next drag starts its count from 0.
    EXPECT_LT(h.sphere().rotationAudioAngle, 22.5f);
    h.ReleaseAndSettle();
    EXPECT_EQ(h.sphere().rotationAudioAngle, 0.0f);
}

// The counter starts at its cap, and 60 degrees snap on to 90, which is a real move. It must still
// leave a record and play its sound, so it can be undone like any other.
TEST(Snap, MovesStopAtTheCapButAreStillRecorded) {
    SphereHarness h;
    h.sphere().Rotations = Sphere::MaximumRotations;
    dragEquator(h, 60, false);
    h.ReleaseAndSettle();
    EXPECT_EQ(h.sphere().Rotations, 9999);
    EXPECT_EQ(h.sphere().revertStates.size(), 1u);
    EXPECT_EQ(h.Played("rotationStopped"), 1);
}

TEST(Snap, TimeCountsUpToTheCap) {
    SphereHarness h;
    float t0 = h.sphere().TimeElapsed;
    h.Frames(60);
    EXPECT_NEAR(h.sphere().TimeElapsed - t0, 1.0f, 1e-3f);
    h.sphere().TimeElapsed = Sphere::MaximumTimeElapsed - 0.001f;
    h.Frames(2);
    EXPECT_EQ(h.sphere().TimeElapsed, 599940.0f);
}

TEST(Snap, SnapWithoutGroupOrDuringAnotherIsIgnored) {
    SphereHarness h;
    // Nothing has been pressed, so no group is selected and the call has to return without
    // starting a motion.
    h.sphere().Snap();
    EXPECT_FALSE(h.sphere().snapping);
    dragEquator(h, 60, false);
    h.Release();
    ASSERT_TRUE(h.sphere().snapping);
    float target = h.sphere().snapTarget;
    // A second call during the motion must leave the target as it is instead of working it out
    // again from an angle halfway there.
    h.sphere().Snap();
    EXPECT_EQ(h.sphere().snapTarget, target);
}
