#pragma once
// Lets the device's back key (Escape on a keyboard) press the most recently shown back
// button; when that one is hidden, the one shown before it takes over.
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class Button;
}

class UIBackButton : public engine::Component {
public:
    // The active back buttons, in the order they became active.
    inline static std::vector<UIBackButton*> buttons;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Button* button = nullptr;
    // One key press presses one button, even when the press shows another back button
    // whose update comes later in the same frame.
    inline static long long handledFrame = -1;
};
