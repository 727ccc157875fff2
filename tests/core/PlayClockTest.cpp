// The play clock over long sessions: a minute of frames adds a minute whatever the clock
// already shows, up to the cap.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/SphereHarness.h"

using testsupport::SphereHarness;

TEST(PlayClock, AMinuteOfFramesAddsAMinuteAtAnyTotal) {
    const float starts[] = {0.0f, 32400.0f /* 9 h */, 68400.0f /* 19 h */, 131072.0f /* 2^17 s */, 500000.0f};
    for (float start : starts) {
        SCOPED_TRACE(start);
        SphereHarness h;
        h.sphere().TimeElapsed = start;
        h.Frames(3600);  // 60 frames a second
        const float ulp = std::nextafter(start + 60.0f, 1e9f) - (start + 60.0f);
        EXPECT_NEAR(h.sphere().TimeElapsed, start + 60.0f, std::max(ulp, 1e-3f));
    }
}

TEST(PlayClock, StopsExactlyAtTheCapAndKeepsALoadedTime) {
    SphereHarness h;
    h.sphere().TimeElapsed = Sphere::MaximumTimeElapsed - 0.5f;
    h.Frames(120);
    EXPECT_EQ(h.sphere().TimeElapsed, Sphere::MaximumTimeElapsed);

    SphereState saved = h.sphere().Save();
    saved.TimeElapsed = 1000.25f;
    ASSERT_TRUE(h.sphere().Load(saved));
    h.Frames(60);
    EXPECT_NEAR(h.sphere().TimeElapsed, 1001.25f, 1e-3f);
    h.sphere().Reset();
    EXPECT_EQ(h.sphere().TimeElapsed, 0.0f);
    h.Frames(60);
    EXPECT_NEAR(h.sphere().TimeElapsed, 1.0f, 1e-4f);
}
