/*
 * Combines the groups that apply to an object by walking from it up through its ancestors. Nothing
 * is cached, so a changed group counts at the next call.
 */
#include "platform/engine/widgets/CanvasGroup.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {
namespace {
// The walk runs to the root of the hierarchy and does not stop at a canvas. Disabled groups are
// skipped, and with no group at all the callers keep their starting values, 1 or true.
template <class Fn>
void forEachGroup(const GameObject& object, Fn&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) fn(*g);
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25; one group at 0 hides everything below it.
    forEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

bool CanvasGroup::InspectField(std::string_view field, std::string& out) const {
    if (field == "alpha") out = InspectFormat::Of(alpha);
    else if (field == "interactable") out = InspectFormat::Of(interactable);
    else if (field == "blocksRaycasts") out = InspectFormat::Of(blocksRaycasts);
    else return false;
    return true;
}

} // namespace engine
