#pragma once
// When the game next needs a frame: not at all until something happens (input, work posted
// from another thread, the window changing), at once, or at a time. A backend that can
// sleep between frames asks the engine after each one, so a game standing still costs
// nothing.
#include <algorithm>

#include "platform/engine/time/TimeBase.h"

namespace engine {

struct FrameRequest {
    enum class Kind { None, Now, At };
    Kind kind = Kind::None;
    // With At: seconds on `base`'s clock (game time, or real time since start). What the
    // engine answers is always on the backend's own clock (Backend::Now).
    double at = 0.0;
    TimeBase base = TimeBase::Real;

    static FrameRequest None() { return {}; }
    static FrameRequest Now() { return {Kind::Now, 0.0, TimeBase::Real}; }
    static FrameRequest At(double seconds, TimeBase base) { return {Kind::At, seconds, base}; }

    bool none() const { return kind == Kind::None; }
    bool now() const { return kind == Kind::Now; }

    // The earlier of two requests on the same clock.
    static FrameRequest Sooner(const FrameRequest& a, const FrameRequest& b) {
        if (a.kind == Kind::Now || b.kind == Kind::None) return a;
        if (b.kind == Kind::Now || a.kind == Kind::None) return b;
        return a.at <= b.at ? a : b;
    }
};

} // namespace engine
