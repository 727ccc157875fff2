#pragma once
#include "platform/engine/scene/Event.h"
#include "platform/engine/widgets/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    // Runs the click handlers, as a tap would: only while the button is interactable and active.
    void Click();
    void Press() override { Click(); }
};

} // namespace engine
