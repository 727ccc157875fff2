/*
 * Invokes the click callbacks only while the button is interactable.
 */
#include "platform/engine/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

} // namespace engine
