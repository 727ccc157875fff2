/*
 * Turns its sphere by the real time passed since the previous update.
 */
#include "session/HelpSphere.h"

#include "platform/engine/scene/Transform.h"
#include "platform/engine/time/Time.h"

void HelpSphere::OnEnable() {
    if (!transform_) transform_ = &transform();
    // Upright again on every opening.
    transform_->setLocalEulerAngles({0.0f, 0.0f, transform_->localEulerAngles().z});
    // Forgets the last time, so the span spent closed does not become one big turn.
    prevRealTime = -1.0f;
}

void HelpSphere::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    if (prevRealTime > -1.0f) transform_->Rotate({0.0f, 1.0f, 0.0f}, (now - prevRealTime) * Rotation, engine::Space::Self);
    prevRealTime = now;
}
