#pragma once
// Turns the view around the sphere when the player drags on the empty space around it.
// Sits on the camera rig (the camera is one of its children) and rotates the rig about the
// target. A touch that began on the sphere belongs to the sphere: one ray test per touch,
// on the fixed step, decides. Also completes the tutorial's camera steps and carries the
// camera's bloom, which the win sequence lights up.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
class Transform;
struct BloomSettings;
}

class CameraBehaviour : public engine::Component {
public:
    static constexpr float ReferenceScreenHeight = 1280.0f;
    static constexpr float TutorialDragThreshold = 15000.0f;  // squared reference pixels

    engine::Transform* Target = nullptr;
    float HorizontalSpeed = 1.0f;  // degrees per reference pixel
    float VerticalSpeed = 1.0f;
    // The player's camera speed: both speeds times this (1 keeps them as they are).
    float SpeedScale = 1.0f;
    engine::BloomSettings* Bloom = nullptr;  // the camera's own when not set

    engine::Vector3 mousePosition;
    engine::Vector3 startMousePosition;
    bool mouseDown = false;
    bool mousePressed = false;
    bool raycast = false;
    engine::Camera* cCamera = nullptr;
    engine::Transform* cTransform = nullptr;
    engine::Vector3 previousMousePosition;
    bool animating = false;
    int _touchId = -1;
    bool trackTutorialMove = false;
    bool tutorialCompleteStep = false;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    // A finger on the view, or a new one waiting for the fixed step's look.
    engine::FrameRequest FrameWanted() const override {
        return _touchId >= 0 || mouseDown ? engine::FrameRequest::Now() : engine::FrameRequest::None();
    }

    void Reset();
    void OnPause() { _touchId = -1; }
    void StartAnimation() { animating = true; }
    void StopAnimation() { animating = false; }

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    bool gated() const;
    void releaseTouch();
};
