#pragma once
// A panel tween's activation companion: each time its object becomes active it plays the
// panel's opening (the panel on its own object unless another is given), whatever state
// the panel was left in, and with alwaysOpen it then marks the panel closed again. An
// activation never plays a closing: a panel hidden mid-way shows itself whole next time.
#include "platform/engine/scene/Component.h"

namespace engine {

class PanelTween;

class PanelTweenActivator : public Component {
public:
    PanelTween* panel = nullptr;
    bool alwaysOpen = false;

    void OnEnable() override;
};

} // namespace engine
