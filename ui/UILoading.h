#pragma once
// A spinner that turns in eighth turns on real time, so it keeps turning while paused.
#include "platform/engine/scene/Component.h"

namespace engine {
class RectTransform;
}

class UILoading : public engine::Component {
public:
    static constexpr float timeStep = 0.075f;  // seconds of real time between steps

    void OnEnable() override;
    void Update() override;
    engine::FrameRequest FrameWanted() const override {
        return engine::FrameRequest::At(static_cast<double>(time) + timeStep, engine::TimeBase::Real);
    }

private:
    engine::RectTransform* rectTransform = nullptr;
    float time = 0.0f;
};
