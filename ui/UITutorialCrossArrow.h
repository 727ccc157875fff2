#pragma once
// A tutorial arrow that spins while its first child stays upright.
#include "platform/engine/scene/Component.h"

namespace engine {
class RectTransform;
}

class UITutorialCrossArrow : public engine::Component {
public:
    float RotationSpeed = 180.0f;  // degrees per second

    void Awake() override;
    void Update() override;
    engine::FrameRequest FrameWanted() const override { return engine::FrameRequest::Now(); }

private:
    engine::RectTransform* rectTransform = nullptr;
    engine::RectTransform* childRectTransform = nullptr;
};
