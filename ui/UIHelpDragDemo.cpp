/*
 * Works out the whole demonstration from the real time since the overlay opened. Update splits
 * that time into a cycle number and a time within the cycle, and PoseAt takes the latter through
 * press, drag, lift and rest. No pose is carried from frame to frame, so a late frame still draws
 * the right one.
 */
#include "ui/UIHelpDragDemo.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"

namespace {
// Eases in and out: 0.25 gives about 0.16 and 0.5 gives 0.5.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

void UIHelpDragDemo::OnEnable() {
    started_ = engine::Time::realtimeSinceStartup();
    // In the menu this is -1, which matches no ring, so all stay at angle 0.
    level_ = (CurrentSphereType ? CurrentSphereType() : 0) - 1;
}

UIHelpDragDemo::Pose UIHelpDragDemo::PoseAt(float s) const {
    Pose p{From, 0.0f, 0.0f};
    if (s < PressSeconds) {
        p.alpha = smooth(s / PressSeconds);
        return p;
    }
    s -= PressSeconds;
    if (s < DragSeconds) {
        const float f = smooth(s / DragSeconds);
        p.finger = From + (To - From) * f;
        p.alpha = 1.0f;
        p.ringAngle = 90.0f * f;
        return p;
    }
    s -= DragSeconds;
    p.finger = To;
    p.ringAngle = 90.0f;
    p.alpha = s < LiftSeconds ? 1.0f - smooth(s / LiftSeconds) : 0.0f;
    return p;
}

void UIHelpDragDemo::Update() {
    const float elapsed = engine::Time::realtimeSinceStartup() - started_;
    const int cycle = static_cast<int>(elapsed / CycleSeconds);
    // At 6.1 s two cycles of 2.6 s are over and 0.9 s remain: halfway through the drag, so the
    // ring stands at 180 + 45 = 225 degrees.
    const Pose p = PoseAt(elapsed - cycle * CycleSeconds);
    if (Finger) Finger->setAnchoredPosition(p.finger);
    if (FingerFade) FingerFade->alpha = p.alpha;
    // Four quarter turns bring the ring home, so the cycle count only matters modulo 4.
    const float angle = std::fmod((cycle % 4) * 90.0f + p.ringAngle, 360.0f);
    for (int i = 0; i < Levels::Count; ++i)
        if (Rings[static_cast<size_t>(i)]) Rings[static_cast<size_t>(i)]->setLocalRotation(engine::Quaternion::AngleAxis(i == level_ ? angle : 0.0f, Axis));
}
