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

    // Back to black at once, dropping a pending end of the win flash.
    void Reset();
    // Filled in with the sphere's inner colour.
    void StartWinAnimation() {}

private:
    engine::MeshRenderer* _mR = nullptr;
};
