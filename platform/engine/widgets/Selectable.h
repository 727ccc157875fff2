#pragma once
// A control a tap can reach (button, toggle). It reacts only while interactable, active,
// enabled, not under a canvas group that makes it inert and not in a panel on its way out.
#include "platform/engine/scene/Component.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const;
    // What a completed tap on the control does.
    virtual void Press() = 0;

    // How it looks now: held down under a finger, or under a hovering mouse. An inert
    // control is neither.
    bool IsHeldDown() const;
    bool IsHovered() const;

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
