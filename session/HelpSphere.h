#pragma once
// Spins a help overlay's model sphere on real time, so it keeps turning while the overlay
// holds game time still.
#include "platform/engine/scene/Component.h"

class HelpSphere : public engine::Component {
public:
    float Rotation = 30.0f;  // degrees per second of real time

    void OnEnable() override;
    void Update() override;
    engine::FrameRequest FrameWanted() const override { return engine::FrameRequest::Now(); }

private:
    engine::Transform* transform_ = nullptr;
    float prevRealTime = -1.0f;
};
