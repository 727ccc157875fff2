#include "ui/UIGlowAnimation.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Image.h"

void UIGlowAnimation::OnEnable() {
    image = gameObject().GetComponent<engine::Image>();
    if (image) alpha = image->color.a;
    direction = 1;
}

void UIGlowAnimation::Update() {
    if (!image) return;
    float a = image->color.a;
    const float step = Speed * engine::Time::deltaTime();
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
