#pragma once
// Pulses an image's opacity between two bounds: the glow that marks news.
#include "platform/engine/scene/Component.h"

namespace engine {
class Image;
}

class UIGlowAnimation : public engine::Component {
public:
    float MinAlpha = 0.0f;
    float MaxAlpha = 1.0f;
    float Speed = 1.0f;  // opacity per second
    // Seconds of game time between changes of the opacity; 0 changes it every frame. A
    // glow that changes every frame keeps the screen from ever resting, so the menu's
    // glows breathe in steps, all on the same frames.
    float StepSeconds = 0.0f;

    void OnEnable() override;
    void Update() override;
    // Its next step, on the game clock.
    engine::FrameRequest FrameWanted() const override;
    void OnDisable() override;

private:
    float alpha = 1.0f;
    engine::Image* image = nullptr;
    int direction = 1;
    long long lastStep_ = -1;
    float pending_ = 0.0f;  // frame time not yet applied
};
