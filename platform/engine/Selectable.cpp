/*
 * Allows interaction only when its own flag, its active state and the canvas groups over its
 * object all agree.
 */
#include "platform/engine/Selectable.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InspectFormat.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// An unknown name returns false and leaves out untouched.
bool Selectable::InspectField(std::string_view field, std::string& out) const {
    if (field == "interactable") out = InspectFormat::Of(interactable);
    else return false;
    return true;
}

} // namespace engine
