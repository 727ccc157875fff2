#pragma once
// Delivers taps to user-interface controls: a touch that begins on a control and ends on
// the same control presses it (a button clicks, a toggle flips). One per scene; without
// one, taps reach no control.
#include <map>

#include "platform/engine/scene/Component.h"

namespace engine {

class Selectable;

class EventSystem : public Component {
public:
    static EventSystem* current();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether the touch with this finger began on a user-interface element.
    bool IsPointerOverUI(int fingerId) const { return pressed_.count(fingerId) != 0; }
    // A finger that went down on the control is still over it: letting go would press it.
    bool IsHeldDown(const Selectable* control) const;
    // A mouse with no button down is over the control.
    bool IsHovered(const Selectable* control) const { return control && control == hovered_; }

private:
    // Finger -> the control it went down on (null: an element that is no control).
    std::map<int, Selectable*> pressed_;
    std::map<int, bool> over_;  // finger -> still over the control it went down on
    Selectable* hovered_ = nullptr;
};

} // namespace engine
