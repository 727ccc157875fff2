#pragma once
// Colours the inner body of the sphere on show: black in play, a white flash on a win.
#include "platform/engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

class SphereInnerColorController : public engine::Component {
public:
    // The controller activated most recently; cleared only when that one is destroyed.
    inline static SphereInnerColorController* Instance = nullptr;

    void Awake() override;
    void OnEnable() override { Instance = this; }
    void OnDestroy() override;

    static constexpr float FlashSeconds = 2.0f;

    // The win flash: to white over FlashSeconds, then EndWinAnimation back to black.
    void StartWinAnimation();
    void EndWinAnimation();
    // Back to black at once, dropping a pending end of the win flash and any fade under way.
    void Reset();

private:
    engine::MeshRenderer* _mR = nullptr;
};
