#pragma once
// The help overlay's button. HelpActive is true while the overlay is up.
#include "platform/engine/scene/Component.h"

class UIHelpButton : public engine::Component {
public:
    inline static bool HelpActive = false;
};
