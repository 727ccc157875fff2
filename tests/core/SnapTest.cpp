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
    int sense = degrees < 0 ? 1 : -1;
    // 12 px to choose the group; 6 of them are taken back so only the choice frame counts.
    h.Move({sense * 6.0f, 0}, 1);
    h.Move({sense * 6.0f, 0}, 1);
    ASSERT_NE(h.sphere().selectedGroup, nullptr);
    int rest = degrees * -sense - 6;
    int step = rest >= 0 ? 1 : -1;
    int big = rest / 30 * 30;
    if (big != 0) h.Move({sense * 30.0f * step, 0}, big / 30 * step);
    for (int i = big; i != rest; i += step) h.Move({sense * 1.0f * step, 0}, 1);
    if (!flick) h.Frames(30);
}

} // namespace

TEST(Snap, TargetsFromTheReleaseAngle) {
    struct Case { const char* what; int pre; int degrees; bool flick; float target; float stored; int moves; };
    const Case cases[] = {
        {"slow 44 goes back", 0, 44, false, 0, 0, 0},
        {"slow 45 goes on", 0, 45, false, 90, 90, 1},
        {"slow -44 goes back", 0, -44, false, 0, 0, 0},
        {"slow -45 goes on", 0, -45, false, -90, -90, 1},
        {"slow 100 goes to 90", 0, 100, false, 90, 90, 1},
        {"flick 100 goes to 180", 0, 100, true, 180, 180, 1},
        {"flick 10 goes to 90", 0, 10, true, 90, 90, 1},
        {"flick -10 goes to -90", 0, -10, true, -90, -90, 1},
        {"flick at the start goes to 90", 0, 0, true, 90, 90, 1},
        {"slow full turn counts as a move", 0, 350, false, 360, 0, 1},
        {"from 270, +100 (stored 10) settles at 0", 270, 100, false, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        if (c.pre) {
            dragEquator(h, c.pre, false);
            h.ReleaseAndSettle();
            ASSERT_FLOAT_EQ(h.f.Group(0)->Angle(), static_cast<float>(c.pre)) << c.what;
        }
        dragEquator(h, c.degrees, c.flick);
        float released = h.sphere().selectedGroup->Angle();
        h.Release();
        EXPECT_FLOAT_EQ(h.sphere().snapTarget, c.target) << c.what << " released at " << released;
        h.RunUntilIdle();
        EXPECT_FALSE(h.sphere().snapping) << c.what;
        EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), c.stored) << c.what;
        EXPECT_EQ(h.sphere().Rotations, c.moves) << c.what;
        EXPECT_EQ(h.sphere().revertStates.size(), static_cast<size_t>(c.moves)) << c.what;
        EXPECT_EQ(h.sphere().selectedGroup, nullptr) << c.what;
        EXPECT_EQ(h.sphere().selectedSegment, nullptr) << c.what;
        EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f)) << c.what;
        if (c.moves == (c.pre ? 1 : 0)) EXPECT_EQ(h.Played("rotationCanceled"), 1) << c.what;
        else EXPECT_EQ(h.Played("rotationStopped"), c.moves) << c.what;
    }
}

TEST(Snap, MotionRunsAtSnapSpeedWithoutOvershoot) {
    SphereHarness h;
    h.backend.SetFrameTime(1.0 / 100.0);
    dragEquator(h, 45, false);
    h.Release();  // the snap starts and makes its first step in this frame
    int frames = 1;
    float last = h.f.Group(0)->Angle();
    while (h.sphere().snapping && frames < 100) {
        h.Frames(1);
        ++frames;
        float now = h.f.Group(0)->Angle();
        EXPECT_LE(now, 90.0f);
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
    EXPECT_LT(h.sphere().rotationAudioAngle, 22.5f);
    h.ReleaseAndSettle();
    EXPECT_EQ(h.sphere().rotationAudioAngle, 0.0f);
}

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
    h.sphere().Snap();
    EXPECT_FALSE(h.sphere().snapping);
    dragEquator(h, 60, false);
    h.Release();
    ASSERT_TRUE(h.sphere().snapping);
    float target = h.sphere().snapTarget;
    h.sphere().Snap();
    EXPECT_EQ(h.sphere().snapTarget, target);
}

TEST(Snap, TutorialStepTargets) {
    struct Case { const char* what; bool positive; int degrees; float target; };
    const Case cases[] = {
        {"positive, slow at 30: back", true, 30, 0},
        {"positive, slow at 50: to the target", true, 50, 90},
        {"positive, slow at 120: down to the target", true, 120, 90},
        {"negative, slow at -50: to the target", false, -50, -90},
        {"negative, slow at +50: back", false, 50, 0},
    };
    for (const Case& c : cases) {
        SphereHarness h;
        auto* tut = h.engine.scene().CreateObject("Tutorial")->AddComponent<Tutorial>();
        TutorialStep step;
        step.UnlockedSegments = {h.f.Segment("-Z")};
        step.GroupID = 0;
        step.PositiveRotation = c.positive;
        step.targetAngle = c.positive ? 90.0f : -90.0f;
        tut->steps.push_back(step);
        Tutorial::CurrentTutorial = tut;
        Tutorial::Playing = true;
        Tutorial::SphereControlsEnabled = true;
        dragEquator(h, c.degrees, false);
        h.Release();
        EXPECT_FLOAT_EQ(h.sphere().snapTarget, c.target) << c.what;
        h.RunUntilIdle();
        EXPECT_FLOAT_EQ(h.f.Group(0)->Angle(), c.target) << c.what;
    }
}
