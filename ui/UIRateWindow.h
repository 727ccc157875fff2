#pragma once
// Asks for a rating now and then after a won level. Filled in with the rate window.
#include "platform/engine/scene/Component.h"

class UIRateWindow : public engine::Component {
public:
    inline static UIRateWindow* I = nullptr;

    void Awake() override { I = this; }
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }

    void LevelCompleted() {}
};
