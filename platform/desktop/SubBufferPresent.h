#pragma once
// Shows a few rectangles of a window's back buffer without a swap (GLX_MESA_copy_sub_buffer),
// so a frame that changed in a few places costs the window only those places. Where the
// window has no such copy (another GL, another display system) it is simply not available
// and frames are swapped whole.
#include <vector>

#include "platform/gl/DirtyRegion.h"

struct SDL_Window;

namespace desktop {

class SubBufferPresent {
public:
    // With the window's GL context current.
    void Open(SDL_Window* window);
    bool available() const { return copy_ != nullptr; }
    // Rectangles in pixels, lower left corner, y up (as GL has them).
    void Show(const std::vector<gldraw::PixelRect>& rects) const;

private:
    // glXCopySubBufferMESA, kept untyped here so the X headers stay in one file.
    void (*copy_)() = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

} // namespace desktop
