/*
 * Turns the arrow about z by its speed times the frame's time, then sets the first child's angles
 * back to zero.
 */
#include "ui/UITutorialCrossArrow.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/RectTransform.h"

void UITutorialCrossArrow::Awake() {
    rectTransform = gameObject().GetComponent<engine::RectTransform>();
    const auto& children = transform().children();
    if (!children.empty()) childRectTransform = children.front()->gameObject().GetComponent<engine::RectTransform>();
}

void UITutorialCrossArrow::Update() {
    engine::Vector3 e = transform().eulerAngles();
    e.z += RotationSpeed * engine::Time::deltaTime();
    transform().setEulerAngles(e);
    // Done after the parent's turn, which would otherwise carry the child round with it.
    if (childRectTransform) childRectTransform->transform().setEulerAngles({0.0f, 0.0f, 0.0f});
}
