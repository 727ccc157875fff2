#pragma once
// The pro-mode switches. Filled in with the settings switches.
#include "platform/engine/scene/Component.h"

class UIProModeToggle : public engine::Component {
public:
    void ShowProMode() {}
    void ToggleProMode(bool /*on*/) {}
    void UnlockProMode() {}
};
