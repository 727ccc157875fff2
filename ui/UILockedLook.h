#pragma once
// A button a tutorial step holds (not interactable) looks unavailable: its icon fades, so
// a tap that cannot work is not offered as one.
#include "platform/engine/scene/Component.h"

namespace engine {
class Button;
class Graphic;
}

class UILockedLook : public engine::Component {
public:
    // Editor values.
    engine::Graphic* Icon = nullptr;
    float LockedAlpha = 0.0f;  // share of the icon's own opacity while the button is held

    void Start() override;
    void LateUpdate() override;

private:
    engine::Button* button_ = nullptr;
    float openAlpha_ = 1.0f;
};
