#pragma once
// The help overlay's button. HelpActive is true while the overlay is up.
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class UIHelpButton : public engine::Component {
public:
    inline static bool& HelpActive = GateFlags::HelpActive;
};
