#pragma once
// What the window's loop does between two frames: keep the pacing (something moves), or
// rest until an event comes (input, the window, work posted from another thread) or until
// the time the game asked to be woken at. A frame that drew is always followed by one more
// at the pacing, which shows whether anything still moves.
#include <algorithm>

#include "platform/engine/scene/FrameRequest.h"

namespace desktop {

struct FrameRest {
    enum class Kind { Pace, UntilEvent, UntilTime };
    Kind kind = Kind::Pace;
    double until = 0.0;  // with UntilTime, on the backend's clock

    // `period`: the pacing's frame time. Never sooner than a period after `frameStart`.
    static FrameRest After(const engine::FrameRequest& wanted, bool drew, double frameStart, double period) {
        if (drew || wanted.now()) return {};
        if (wanted.none()) return {Kind::UntilEvent, 0.0};
        return {Kind::UntilTime, std::max(wanted.at, frameStart + period)};
    }
};

} // namespace desktop
