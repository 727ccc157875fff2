/*
 * Moves the image's alpha between MinAlpha and MaxAlpha, reversing at each bound. With StepSeconds
 * set, frame time gathers in pending_ until the game clock enters a new step, then is applied in
 * one go. OnEnable keeps the opacity that OnDisable puts back.
 */
#include "ui/UIGlowAnimation.h"

#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Image.h"

void UIGlowAnimation::OnEnable() {
    image = gameObject().GetComponent<engine::Image>();
    if (image) alpha = image->color.a;
    direction = 1;
    pending_ = 0.0f;
    // No clock step has the number -1, so the first Update applies a step at once.
    lastStep_ = -1;
}

engine::FrameRequest UIGlowAnimation::FrameWanted() const {
    if (!image) return engine::FrameRequest::None();
    if (StepSeconds <= 0.0f) return engine::FrameRequest::Now();
    // With StepSeconds 0.25, a step taken at 1.3 s has number 5, and the next is asked for at 1.5
    // s.
    return engine::FrameRequest::At(static_cast<double>(lastStep_ + 1) * StepSeconds, engine::TimeBase::Game);
}

void UIGlowAnimation::Update() {
    if (!image) return;
    float dt = engine::Time::deltaTime();
    if (StepSeconds > 0.0f) {
        // Steps fall on whole multiples of the game clock, so every glow changes together.
        const auto now = static_cast<long long>(std::floor(engine::Time::time() / StepSeconds));
        pending_ += dt;
        if (now == lastStep_) return;
        lastStep_ = now;
        dt = pending_;
        pending_ = 0.0f;
    }
    float a = image->color.a;
    const float step = Speed * dt;
    if (direction == 1) {
        a += step;
        if (a >= MaxAlpha) {
            a = MaxAlpha;
            direction = -1;
        }
    } else {
        a -= step;
        if (a <= MinAlpha) {
            a = MinAlpha;
            direction = 1;
        }
    }
    image->setAlpha(a);
}

void UIGlowAnimation::OnDisable() {
    if (image) image->setAlpha(alpha);
}
