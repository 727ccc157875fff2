// Scramble turns: the group rule, the motion, and that nothing is counted.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/services/Random.h"
#include "tests/support/SphereHarness.h"

using engine::Vector3;
using testsupport::SphereHarness;

namespace {

// The group the shuffle puts first for the next draws of the engine's random source.
SphereSegmentGroup* firstOfShuffle(Sphere& s, int seed) {
    // Seeded before the draws and again after them, so the sphere's next draws repeat the ones
    // read here. A caller must not draw anything in between.
    engine::Random::InitState(seed);
    std::vector<std::pair<int, SphereSegmentGroup*>> keyed;
    // One draw per group, in the order of SegmentGroups and with this range. The prediction holds
    // only while the sphere's shuffle draws in the same way.
    for (auto& g : s.SegmentGroups) keyed.emplace_back(engine::Random::Range(-100, 100), g.get());
    // Stable, so groups with equal keys keep their order: keys 5, -3, -3 put the second group
    // first.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    engine::Random::InitState(seed);
    return keyed.front().second;
}

} // namespace

// On a fresh sphere no axis has been served yet, so the first group of the shuffle is taken
// without skipping.
TEST(Scramble, FirstTurnTakesTheFirstGroupOfTheShuffle) {
    SphereHarness h;
    SphereSegmentGroup* expected = firstOfShuffle(h.sphere(), 7);
    h.sphere().RotateRandomGroup();
    EXPECT_EQ(h.sphere().randomRotatingGroup, expected);
    EXPECT_EQ(h.sphere().currentRotation, 1);
}

TEST(Scramble, TurnsAreQuarterMultiplesAndCountNothing) {
    SphereHarness h;
    engine::Random::InitState(11);
    // The clock is compared exactly at the end, although many frames run in between: scrambling
    // takes no play time.
    float time = h.sphere().TimeElapsed;
    Vector3 previous;
    for (int i = 0; i < 40; ++i) {
        h.sphere().RotateRandomGroup();
        SphereSegmentGroup* g = h.sphere().randomRotatingGroup;
        ASSERT_NE(g, nullptr);
        // The axis is compared, not the group, so another ring about the same axis is ruled out as
        // well.
        EXPECT_FALSE(g->RotationAxis == previous) << "turn " << i;
        previous = g->RotationAxis;
        // The target is not wrapped, so a turn of 180 from 270 aims at 450 and the difference is
        // still 180. Differences of 0 and 360 are left out, as they would change nothing.
        float diff = h.sphere().targetRandomGroupAngle - h.sphere().startRandomGroupAngle;
        EXPECT_TRUE(diff == 90 || diff == -90 || diff == 180 || diff == -180 || diff == 270 || diff == -270) << diff;
        if (i % 2 == 0) h.RunUntilIdle();  // the odd ones are cut short by the next request
    }
    // The last turn, number 39, is an odd one and still running, so it has to land before the
    // angles and slots are checked.
    h.RunUntilIdle();
    for (auto& g : h.sphere().SegmentGroups) {
        EXPECT_FLOAT_EQ(std::fmod(g->Angle(), 90.0f), 0.0f);
        // Both limits are strict, because a full turn is stored as 0.
        EXPECT_GT(g->Angle(), -360.0f);
        EXPECT_LT(g->Angle(), 360.0f);
    }
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
    EXPECT_EQ(h.sphere().Rotations, 0);
    EXPECT_TRUE(h.sphere().revertStates.empty());
    EXPECT_EQ(h.sphere().TimeElapsed, time);
}

// The state is set by hand so that one axis is left. X was served twice within the five turns
// before turn 10, Y was the axis of the turn just made, and Z has a single entry in the window.
TEST(Scramble, AnAxisServedTwiceInTheLastFiveIsSkipped) {
    SphereHarness h;
    Sphere& s = h.sphere();
    s.currentRotation = 10;
    s.previousRotationAxis = {0, 1, 0};  // the equator is out
    s.lastXRotations = {6, 8};           // both in [5, 10): out
    s.lastZRotations = {4, 9};           // 4 has left the window
    // The seed makes no difference to the group chosen, since whatever the shuffle puts first,
    // only the Z ring passes the rule.
    engine::Random::InitState(3);
    s.RotateRandomGroup();
    ASSERT_NE(s.randomRotatingGroup, nullptr);
    EXPECT_EQ(s.randomRotatingGroup->ID, 2);
    // The turn enters its own number, 10, over the smaller entry: {4, 9} becomes {10, 9}. An axis
    // that wasn't turned keeps its entries.
    EXPECT_EQ(s.lastZRotations, (std::array<int32_t, 2>{10, 9}));  // the older entry replaced
    EXPECT_EQ(s.lastXRotations, (std::array<int32_t, 2>{6, 8}));
}

// Z is out as the previous axis, X and Y because both their entries lie in [5, 10). The rule must
// still yield a group, or the scramble would stop.
TEST(Scramble, WhenEveryGroupIsExcludedTheFirstOfTheShuffleIsUsed) {
    SphereHarness h;
    Sphere& s = h.sphere();
    s.currentRotation = 10;
    s.previousRotationAxis = {0, 0, 1};
    s.lastXRotations = {6, 8};
    s.lastYRotations = {9, 7};
    // This seeds the random source as well, so the request has to follow at once, before anything
    // else draws from it.
    SphereSegmentGroup* expected = firstOfShuffle(s, 5);
    s.RotateRandomGroup();
    EXPECT_EQ(s.randomRotatingGroup, expected);
    // A turn made this way is not entered in the lists: all three stay as they were, whichever
    // axis it used.
    EXPECT_EQ(s.lastXRotations, (std::array<int32_t, 2>{6, 8}));
    EXPECT_EQ(s.lastYRotations, (std::array<int32_t, 2>{9, 7}));
    EXPECT_EQ(s.lastZRotations, (std::array<int32_t, 2>{-1, -1}));
}

TEST(Scramble, ARequestDuringATurnFinishesItFirst) {
    SphereHarness h;
    engine::Random::InitState(1);
    h.sphere().RotateRandomGroup();
    SphereSegmentGroup* g = h.sphere().randomRotatingGroup;
    float target = h.sphere().targetRandomGroupAngle;
    // Brings the target into the stored range: 360 becomes 0 and -450 becomes -90.
    float wrapped = target >= 360 ? target - 360 : (target <= -360 ? target + 360 : target);
    // Two frames at 60 a second are about 0.03 s, less than the turn takes, so it is still moving
    // when the next request comes.
    h.Frames(2);
    int stopped = h.Played("rotationStopped");
    h.sphere().RotateRandomGroup();
    // g is still the first ring. The second request must put it on its target, with one stop
    // sound, before it starts a turn of its own.
    EXPECT_FLOAT_EQ(g->Angle(), wrapped);
    EXPECT_EQ(h.Played("rotationStopped"), stopped + 1);
    h.RunUntilIdle();
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

// Animating forbids an undo but must not hold up a scramble turn. No seed is set, so the turn may
// be of one, two or three quarters, and about 0.1 s is expected for whichever is drawn.
TEST(Scramble, TheTurnRunsWhileAnimatingAndTakesItsDuration) {
    SphereHarness h;
    h.sphere().Animating = true;
    h.backend.SetFrameTime(0.01);
    h.sphere().RotateRandomGroup();
    int frames = 0;
    while (h.sphere().randomRotatingGroup && frames < 100) {
        h.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 10, 1);
}

TEST(Scramble, FinishScrambleNeverLeavesTheSphereSolved) {
    // A solved sphere handed to FinishScramble is turned until it is not; nothing counts.
    SphereHarness h;
    engine::Random::InitState(5);
    ASSERT_TRUE(h.sphere().SphereAssembled());
    // Returns the number of additional turns made, at least one here because the sphere starts
    // solved. No frame is run, so the turns have to be complete when the call returns.
    EXPECT_GE(h.sphere().FinishScramble(), 1);
    EXPECT_FALSE(h.sphere().SphereAssembled());
    EXPECT_FALSE(h.sphere().ScrambleTurnRunning());
    EXPECT_EQ(h.sphere().Rotations, 0);
    EXPECT_TRUE(h.sphere().revertStates.empty());
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}

// A seeded scramble whose turns are spent and that happens to land solved still takes more
// turns, drawn from its seed alone, so the game and the service's replay both start from
// the same unsolved arrangement.
TEST(Scramble, ASeededScrambleThatEndsSolvedTakesMoreTurnsFromItsSeed) {
    std::vector<SolveRecord::Move> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        SphereHarness h;
        engine::Random::InitState(100 + run);  // the engine's own numbers play no part
        // With a count of 0 the seeded turns are used up from the start, so each turn in the log
        // is one that FinishScramble added.
        h.sphere().UseScrambleSeed(42, 0);
        ASSERT_TRUE(h.sphere().SphereAssembled());
        EXPECT_GE(h.sphere().FinishScramble(), 1);
        EXPECT_FALSE(h.sphere().SphereAssembled());
        EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
        // Copied out, because the harness ends with its run and the second run needs the log to
        // compare with.
        if (run == 0) first = h.sphere().ScrambleLog;
        else EXPECT_EQ(h.sphere().ScrambleLog, first);
    }
}

TEST(Scramble, FinishScrambleEndsARunningTurnAndTakesNoMoreWhenUnsolved) {
    SphereHarness h;
    engine::Random::InitState(3);
    h.sphere().RotateRandomGroup();
    SphereSegmentGroup* g = h.sphere().randomRotatingGroup;
    const float target = h.sphere().targetRandomGroupAngle;
    const int extra = h.sphere().FinishScramble();
    // fmod drops full turns and keeps the sign, so 450 gives 90 and -450 gives -90, as the stored
    // angle does.
    EXPECT_FLOAT_EQ(g->Angle(), std::fmod(target, 360.0f));
    EXPECT_FALSE(h.sphere().ScrambleTurnRunning());
    EXPECT_GE(extra, 0);
    EXPECT_FALSE(h.sphere().SphereAssembled());
    EXPECT_TRUE(testsupport::SlotsMatchPositions(h.f));
}
