#pragma once
// A soft pulsing glow on a menu entry or button: enabling the component shows its glow
// image and pulses it, disabling hides it.
#include <cmath>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Image.h"

class UIGlowAnimation : public engine::Component {
public:
    engine::Image* Glow = nullptr;
    float PulsesPerSecond = 0.8f;  // slow enough to read as a glow, not a blink
    float MaxAlpha = 0.55f;

    void OnEnable() override {
        if (Glow) Glow->gameObject().SetActive(true);
    }
    void OnDisable() override {
        if (Glow) Glow->gameObject().SetActive(false);
    }
    void Update() override {
        if (!Glow) return;
        // Real time: the glow keeps breathing over a paused game.
        float phase = engine::Time::unscaledTime() * PulsesPerSecond * 6.2831853f;
        Glow->color.a = MaxAlpha * (0.6f + 0.4f * std::sin(phase));
    }
};
