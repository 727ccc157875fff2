#pragma once
// The parts of the screen a frame must redraw: a few pixel rectangles, merged where they
// touch or where one redraw of their bounds costs little more than two apart.
#include <vector>

namespace gldraw {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // lower left corner, y up
    long long area() const { return static_cast<long long>(width) * height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

class DirtyRegion {
public:
    // More rectangles than this and they become their bounds: each costs a pass over the
    // whole draw list.
    static constexpr int MostRects = 4;

    DirtyRegion(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}
    // Adds the pixels an item covering [minX, maxX] x [minY, maxY] can touch, widened by
    // `pad` pixels for smoothed edges, clipped to the screen.
    void Add(float minX, float minY, float maxX, float maxY, int pad);
    // Adds a rectangle, clipped to the screen.
    void Add(PixelRect r);
    // Takes `hole` out (what an opaque card will paint over anyway), leaving the rest in
    // pieces that are not merged again; a hole that would leave more than MostCutRects
    // pieces in all is not cut.
    static constexpr int MostCutRects = 12;
    void Cut(const PixelRect& hole);
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long area() const;
    bool empty() const { return rects_.empty(); }

private:
    int width_, height_;
    std::vector<PixelRect> rects_;
};

} // namespace gldraw
