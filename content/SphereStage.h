#pragma once
// Keeps what belongs around a shown sphere (the win light) out of sight while no sphere is
// shown: after a win the way back to the menu leaves the win light on, and it would glow
// behind the menu.
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "session/SphereSwitcher.h"

namespace content {

class SphereStage : public engine::Component {
public:
    engine::GameObject* stage = nullptr;  // parent of the objects to hide
    SphereSwitcher* switcher = nullptr;

    void LateUpdate() override {
        if (!stage || !switcher) return;
        const bool shown = switcher->CurrentSphere != nullptr;
        if (stage->activeSelf() != shown) stage->SetActive(shown);
    }
};

} // namespace content
