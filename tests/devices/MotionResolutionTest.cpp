// The moving picture's pixel ratio follows how late a drag's frames come.
#include <gtest/gtest.h>

#include "platform/gl/MotionResolution.h"

namespace {

using gldraw::MotionResolution;

// Takes the model by reference, so a later call carries on from the ratio and run of frames the
// earlier one left.
double afterFrames(MotionResolution& m, double sinceLast, int frames) {
    for (int i = 0; i < frames; ++i) m.Frame(sinceLast);
    return m.ratio();
}

struct Case {
    const char* what;
    double frameSeconds;
    int frames;
    double expected;
};

class Drags : public testing::TestWithParam<Case> {};

TEST_P(Drags, SettleOnTheRatioTheFramesAllow) {
    // A fresh model for each case, so no ratio lowered by one case leaks into the next.
    MotionResolution m;
    EXPECT_DOUBLE_EQ(afterFrames(m, GetParam().frameSeconds, GetParam().frames), GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    MotionResolution, Drags,
    testing::Values(Case{"frames on time keep the full ratio", 1.0 / 60, 600, 1.0},
                    Case{"frames at 40 a second step down to the floor and stay there", 1.0 / 40, 600, 0.5},
                    Case{"a few late frames are not judged", 1.0 / 30, 5, 1.0},
                    Case{"hitches say nothing of the drawing", 0.5, 600, 1.0}));

TEST(MotionResolutionTest, StepsDownOnceThenUpAfterALongRunOnTime) {
    MotionResolution m;
    // Twelve frames at 1/45 s are about 0.27 s of lateness; only bounds are checked below, so the
    // size of a step may change freely.
    afterFrames(m, 1.0 / 45, 12);
    const double lowered = m.ratio();
    EXPECT_LT(lowered, 1.0);
    EXPECT_GE(lowered, MotionResolution::Lowest);
    // Kept for the next drag.
    m.Rest();
    EXPECT_DOUBLE_EQ(m.ratio(), lowered);
    // One frame short of the threshold must change nothing; the single frame after it completes
    // the run and raises the ratio.
    afterFrames(m, 1.0 / 60, MotionResolution::OnTimeFramesToStepUp - 1);
    EXPECT_DOUBLE_EQ(m.ratio(), lowered);
    afterFrames(m, 1.0 / 60, 1);
    EXPECT_GT(m.ratio(), lowered);
}

} // namespace
