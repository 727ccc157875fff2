#pragma once
// The win jingle. Filled in with the sound and music.
#include "platform/engine/scene/Component.h"

class WinSound : public engine::Component {
public:
    inline static WinSound* I = nullptr;

    void Awake() override { I = this; }
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }

    static void IPlay() {}
    static void IStop() {}
};
