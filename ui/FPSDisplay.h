#pragma once
// The smoothed frame time and frame rate, for developers: shown only while Shown is set
// (the lead's command-line switch sets it before the scene is built).
#include "platform/engine/scene/Component.h"

namespace engine {
class Text;
}

class FPSDisplay : public engine::Component {
public:
    inline static bool Shown = false;

    void Awake() override;
    void Update() override;
    // Frame times are only measured while frames keep coming.
    engine::FrameRequest FrameWanted() const override {
        return Shown ? engine::FrameRequest::Now() : engine::FrameRequest::None();
    }

    float DeltaTime() const { return deltaTime; }

private:
    float deltaTime = 0.0f;
    engine::Text* _txt = nullptr;
};
