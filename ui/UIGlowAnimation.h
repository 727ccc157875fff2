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

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    float alpha = 1.0f;
    engine::Image* image = nullptr;
    int direction = 1;
};
