// Where a frame must be drawn again: rectangles clipped to the screen, merged when close.
#include <gtest/gtest.h>

#include "platform/gl/DirtyRegion.h"

namespace {

using gldraw::DirtyRegion;
using gldraw::PixelRect;

TEST(DirtyRegion, AnItemIsWidenedForItsSmoothedEdgesAndClippedToTheScreen) {
    DirtyRegion r(100, 50);
    r.Add(10.4f, 20.6f, 30.2f, 40.0f, 2);
    ASSERT_EQ(r.rects().size(), 1u);
    const PixelRect& a = r.rects()[0];
    EXPECT_EQ(a.x, 8);
    EXPECT_EQ(a.y, 18);
    EXPECT_EQ(a.x + a.width, 33);
    EXPECT_EQ(a.y + a.height, 42);
    DirtyRegion off(100, 50);
    off.Add(-5000.0f, 10.0f, -4800.0f, 20.0f, 2);
    EXPECT_TRUE(off.empty()) << "an item moved out of sight changes nothing on screen";
    off.Add(90.0f, 40.0f, 200.0f, 300.0f, 2);
    ASSERT_EQ(off.rects().size(), 1u);
    EXPECT_EQ(off.rects()[0].x + off.rects()[0].width, 100);
    EXPECT_EQ(off.rects()[0].y + off.rects()[0].height, 50);
}

TEST(DirtyRegion, FarApartItemsStaySeparateAndTouchingOnesMerge) {
    DirtyRegion r(1000, 1000);
    r.Add(PixelRect{0, 0, 50, 50});
    r.Add(PixelRect{900, 900, 50, 50});
    EXPECT_EQ(r.rects().size(), 2u);
    EXPECT_EQ(r.area(), 2 * 50 * 50);
    r.Add(PixelRect{50, 0, 50, 50});  // touches the first
    ASSERT_EQ(r.rects().size(), 2u);
    EXPECT_EQ(r.area(), 100 * 50 + 50 * 50);
}

TEST(DirtyRegion, ManyRectanglesBecomeTheirBounds) {
    DirtyRegion r(1000, 1000);
    for (int i = 0; i < DirtyRegion::MostRects + 1; ++i) r.Add(PixelRect{i * 200, i * 200, 10, 10});
    ASSERT_EQ(r.rects().size(), 1u);
    EXPECT_EQ(r.rects()[0].x, 0);
    EXPECT_EQ(r.rects()[0].x + r.rects()[0].width, DirtyRegion::MostRects * 200 + 10);
}

// An opaque card's middle is left out of a region, leaving the pixels around it and none
// twice; a hole that would leave too many pieces is not cut.
TEST(DirtyRegion, ACardsMiddleIsCutOutAndTheRestStaysWhole) {
    DirtyRegion r(1000, 1000);
    r.Add(PixelRect{100, 100, 400, 400});
    r.Cut(PixelRect{200, 150, 100, 50});  // inside: four pieces round it
    EXPECT_EQ(r.rects().size(), 4u);
    EXPECT_EQ(r.area(), 400LL * 400 - 100 * 50);
    r.Cut(PixelRect{0, 0, 50, 50});  // outside: nothing changes
    EXPECT_EQ(r.area(), 400LL * 400 - 100 * 50);
    // Every pixel is in exactly one piece, but for the hole's.
    for (int y = 100; y < 500; y += 7)
        for (int x = 100; x < 500; x += 7) {
            int in = 0;
            for (const PixelRect& p : r.rects()) in += x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            const bool hole = x >= 200 && x < 300 && y >= 150 && y < 200;
            EXPECT_EQ(in, hole ? 0 : 1) << x << "," << y;
        }
    for (int i = 0; i < 10; ++i) r.Cut(PixelRect{110 + i * 30, 400, 10, 10});
    EXPECT_LE(r.rects().size(), static_cast<size_t>(DirtyRegion::MostCutRects));
}

} // namespace
