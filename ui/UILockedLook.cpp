/*
 * Sets the icon's opacity each frame from the one read in Start: 0.8 with LockedAlpha 0.5 becomes
 * 0.4 while held.
 */
#include "ui/UILockedLook.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Graphic.h"

void UILockedLook::Start() {
    button_ = gameObject().GetComponent<engine::Button>();
    if (Icon) openAlpha_ = Icon->color.a;
}

void UILockedLook::LateUpdate() {
    if (!Icon || !button_) return;
    Icon->color.a = button_->interactable ? openAlpha_ : openAlpha_ * LockedAlpha;
}
