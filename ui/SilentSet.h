#pragma once
// Sets a switch without running its change handlers: those would store the setting again
// and set the other switches, which would call back in turn.
#include <vector>

#include "platform/engine/widgets/Toggle.h"

namespace ui {

inline void SetSilently(engine::Toggle* toggle, bool on) {
    if (!toggle) return;
    auto handlers = toggle->onValueChanged.Detach();
    toggle->setIsOn(on);
    toggle->onValueChanged.Attach(std::move(handlers));
}

// Only the switches that show something else.
inline void SetAllSilently(const std::vector<engine::Toggle*>& toggles, bool on) {
    for (engine::Toggle* t : toggles)
        if (t && t->isOn() != on) SetSilently(t, on);
}

} // namespace ui
