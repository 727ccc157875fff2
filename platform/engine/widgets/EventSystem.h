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

private:
    // Finger -> the control it went down on (null: an element that is no control).
    std::map<int, Selectable*> pressed_;
};

} // namespace engine
