#pragma once
// A panel tween's activation companion: each time its object becomes active it toggles the
// panel (the one on its own object unless another is given), and with alwaysOpen it then
// marks the panel closed again, so every activation plays the opening anew.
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
