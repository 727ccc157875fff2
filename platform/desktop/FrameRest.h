#pragma once
// What the window's loop does between two frames: keep the pacing (something moves), or
// rest until an event comes (input, the window, work posted from another thread) or until
// the time the game asked to be woken at. A frame that drew is always followed by one more
// at the pacing, which shows whether anything still moves. A game that asks for every frame
// but has changed nothing on screen for a while (a level's clock counting between the
// seconds it shows) gets its frames at a low rate until something changes or an event
// comes: input still wakes the loop at once.
#include <algorithm>

#include "platform/engine/scene/FrameRequest.h"

namespace desktop {

struct FrameRest {
    enum class Kind { Pace, UntilEvent, UntilTime };
    Kind kind = Kind::Pace;
    double until = 0.0;  // with UntilTime, on the backend's clock

    // Frames in a row that changed nothing before the rate is lowered, and the lowered rate.
    static constexpr int StillFrames = 5;
    static constexpr double StillPeriod = 1.0 / 20.0;

    // `period`: the pacing's frame time; `still`: frames in a row, this one included, that
    // drew nothing. Never sooner than a period after `frameStart`.
    static FrameRest After(const engine::FrameRequest& wanted, bool drew, int still, double frameStart, double period) {
        if (drew) return {};
        if (wanted.now()) {
            if (still < StillFrames) return {};
            return {Kind::UntilTime, frameStart + std::max(period, StillPeriod)};
        }
        if (wanted.none()) return {Kind::UntilEvent, 0.0};
        return {Kind::UntilTime, std::max(wanted.at, frameStart + period)};
    }
};

} // namespace desktop
