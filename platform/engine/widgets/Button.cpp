/*
 * Fires the click handlers only if the control is interactable at that moment.
 */
#include "platform/engine/widgets/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

} // namespace engine
