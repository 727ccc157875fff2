#pragma once
// The help overlay's demonstration of a drag: a finger mark presses on the model sphere,
// slides across, and the ring under it turns a quarter with it, then the finger lifts and
// the next turn follows. Runs on real time, as the overlay holds game time still.
#include <array>
#include <functional>

#include "core/Levels.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
}

class UIHelpDragDemo : public engine::Component {
public:
    engine::RectTransform* Finger = nullptr;
    engine::CanvasGroup* FingerFade = nullptr;
    engine::Vector2 From, To;  // the finger's anchored positions at the start and end of the drag
    // The ring of each level's model sphere, with the axis it turns about (model space).
    std::array<engine::Transform*, Levels::Size> Rings{};
    engine::Vector3 Axis{0.0f, 1.0f, 0.0f};
    std::function<int()> CurrentSphereType;  // 1..3; the level whose ring turns, read at each opening

    static constexpr float PressSeconds = 0.35f, DragSeconds = 1.1f, LiftSeconds = 0.35f, RestSeconds = 0.8f;
    static constexpr float CycleSeconds = PressSeconds + DragSeconds + LiftSeconds + RestSeconds;

    void OnEnable() override;
    void Update() override;
    engine::FrameRequest FrameWanted() const override { return engine::FrameRequest::Now(); }

    // The pose at `seconds` into a cycle: finger position and opacity, ring angle in degrees.
    struct Pose {
        engine::Vector2 finger;
        float alpha;
        float ringAngle;
    };
    Pose PoseAt(float seconds) const;

private:
    float started_ = 0.0f;
    int level_ = 0;
};
