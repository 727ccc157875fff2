/*
 * Turns the spinner 45 degrees once more than timeStep has passed since the last turn. A long
 * frame gives one turn, not several, because time restarts from now.
 */
#include "ui/UILoading.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/RectTransform.h"

void UILoading::OnEnable() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<engine::RectTransform>();
    transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    time = engine::Time::realtimeSinceStartup();
}

void UILoading::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    if (now - time <= timeStep) return;
    engine::Vector3 e = transform().eulerAngles();
    e.z -= 45.0f;
    transform().setEulerAngles(e);
    time = now;
}
