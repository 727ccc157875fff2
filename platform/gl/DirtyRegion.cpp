/*
 * Keeps a short list of pixel rectangles covering an area within width_ x height_. Add clips a
 * rectangle to those bounds and merges it with its neighbours, while Cut removes a hole by
 * splitting what it overlaps. Both leave the rectangles free of overlap, which lets area simply
 * sum them. Where the list would grow too long, the region covers more than was asked, never less.
 */
#include "platform/gl/DirtyRegion.h"

#include <algorithm>
#include <cmath>

namespace gldraw {
namespace {

PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Edges count: a rectangle ending at x = 10 touches one starting at x = 10, though they share no
// pixel.
bool touch(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

} // namespace

void DirtyRegion::Add(float minX, float minY, float maxX, float maxY, int pad) {
    if (!(minX <= maxX) || !(minY <= maxY)) return;  // also NaN
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Rounds outwards so partly covered pixels are included: 10.2 to 19.5 with a pad of 1 becomes
    // 9 to 21. Clamping happens while still in float, because converting an out-of-range float to
    // int is undefined.
    const float x0 = std::clamp(std::floor(minX) - static_cast<float>(pad), 0.0f, w);
    const float y0 = std::clamp(std::floor(minY) - static_cast<float>(pad), 0.0f, h);
    const float x1 = std::clamp(std::ceil(maxX) + static_cast<float>(pad), 0.0f, w);
    const float y1 = std::clamp(std::ceil(maxY) + static_cast<float>(pad), 0.0f, h);
    Add(PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
}

void DirtyRegion::Add(PixelRect r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
    r = {x0, y0, x1 - x0, y1 - y0};
    if (r.empty()) return;
    // Whatever the new rectangle touches, or sits close enough to, it swallows; the grown
    // rectangle may now reach others, so look again.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            const PixelRect u = bounds(rects_[i], r);
            // Nearby rectangles merge when their common box is at most a quarter larger than their
            // areas together. Two 10 x 10 squares with a gap of 2 have a box of 220 against a
            // limit of 250 and merge; with a gap of 10 the box is 300 and they stay apart.
            if (touch(rects_[i], r) || u.area() <= (rects_[i].area() + r.area()) * 5 / 4) {
                r = u;
                // Erasing shifts the indices, so the scan stops and starts over. Each merge
                // shortens the list, so the loop ends.
                rects_.erase(rects_.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(r);
    // Past the limit everything collapses into one bounding box, trading precision for a bounded
    // list.
    if (rects_.size() > static_cast<size_t>(MostRects)) {
        PixelRect all = rects_.front();
        for (const PixelRect& q : rects_) all = bounds(all, q);
        rects_.assign(1, all);
    }
}

void DirtyRegion::Cut(const PixelRect& hole) {
    if (hole.empty()) return;
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects_) {
        const int x0 = std::max(r.x, hole.x), y0 = std::max(r.y, hole.y);
        const int x1 = std::min(r.x + r.width, hole.x + hole.width), y1 = std::min(r.y + r.height, hole.y + hole.height);
        if (x1 <= x0 || y1 <= y0) {
            out.push_back(r);
            continue;
        }
        // The pieces below and above take the full width, the side pieces only the overlap's
        // height, so none overlap. Cutting 20 x 20 from the middle of 100 x 100 leaves two of 100
        // x 40 and two of 40 x 20: 9600 pixels, exactly 400 fewer.
        const PixelRect pieces[] = {{r.x, r.y, r.width, y0 - r.y},                           // below
                                    {r.x, y1, r.width, r.y + r.height - y1},                 // above
                                    {r.x, y0, x0 - r.x, y1 - y0},                            // left
                                    {x1, y0, r.x + r.width - x1, y1 - y0}};                  // right
        for (const PixelRect& p : pieces)
            if (!p.empty()) out.push_back(p);
    }
    // With too many pieces the whole cut is dropped and the region stays as it was, still covering
    // everything it should.
    if (out.size() <= static_cast<size_t>(MostCutRects)) rects_ = std::move(out);
}

long long DirtyRegion::area() const {
    long long a = 0;
    for (const PixelRect& r : rects_) a += r.area();
    return a;
}

} // namespace gldraw
