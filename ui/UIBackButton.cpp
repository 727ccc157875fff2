/*
 * Keeps one list of the enabled back buttons and clicks the last of them when Escape goes down.
 */
#include "ui/UIBackButton.h"

#include <algorithm>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Button.h"

void UIBackButton::Awake() { button = gameObject().GetComponent<engine::Button>(); }

void UIBackButton::OnEnable() { buttons.push_back(this); }

void UIBackButton::OnDisable() { std::erase(buttons, this); }

void UIBackButton::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (buttons.empty() || buttons.back() != this) return;
    const long long frame = engine::Time::frameCount();
    // A click may hide this button and make the one before it last; without this test, that one
    // could answer the same press.
    if (handledFrame == frame) return;
    handledFrame = frame;
    if (button) button->Click();
}
