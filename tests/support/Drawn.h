#pragma once
// Whether anything under an object is on the screen: an enabled image or label, active,
// not faded out (an empty label draws nothing).
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Graphic.h"
#include "platform/engine/widgets/Text.h"

namespace testing_support {

inline bool Drawn(const engine::GameObject& root) {
    if (!root.activeInHierarchy()) return false;
    for (const engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>()) {
        if (!g->enabled() || g->color.a * engine::CanvasGroup::EffectiveAlpha(g->gameObject()) < 0.01f) continue;
        if (const auto* t = dynamic_cast<const engine::Text*>(g); t && t->text.empty()) continue;
        return true;
    }
    return false;
}

} // namespace testing_support
