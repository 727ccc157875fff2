#include "platform/engine/widgets/Selectable.h"

#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool Selectable::InspectField(std::string_view field, std::string& out) const {
    if (field == "interactable") out = InspectFormat::Of(interactable);
    else return false;
    return true;
}

} // namespace engine
