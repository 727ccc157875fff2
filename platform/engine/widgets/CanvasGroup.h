#pragma once
// Alpha and interaction for a whole subtree: the backend multiplies the alphas of every
// group from an object up to its canvas; a group that is not interactable makes every
// control under it inert, one that does not block raycasts lets taps through it.
#include "platform/engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
