/*
 * Decides whether a control reacts and how it appears. IsInteractable is worked out afresh at each
 * call from the control's own flag, its active state, the groups above it and any panel animation.
 * The held and hovered states pass through it first, then ask the current event system.
 */
#include "platform/engine/widgets/Selectable.h"

#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/tween/PanelTween.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject()) &&
           PanelTween::AllowsInteraction(gameObject());
}

// A control made inert under a finger reads as not held, even while the event system still tracks
// that finger. Without an event system the answer is false.
bool Selectable::IsHeldDown() const {
    EventSystem* es = EventSystem::current();
    return es && IsInteractable() && es->IsHeldDown(this);
}

bool Selectable::IsHovered() const {
    EventSystem* es = EventSystem::current();
    return es && IsInteractable() && es->IsHovered(this);
}

bool Selectable::InspectField(std::string_view field, std::string& out) const {
    if (field == "interactable") out = InspectFormat::Of(interactable);
    else if (field == "heldDown") out = InspectFormat::Of(IsHeldDown());
    else if (field == "hovered") out = InspectFormat::Of(IsHovered());
    else return false;
    return true;
}

} // namespace engine
