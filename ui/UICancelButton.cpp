/*
 * Matches the undo panel to CanRevert each frame and passes a press to the sphere's Revert.
 */
#include "ui/UICancelButton.h"

#include "core/Sphere.h"
#include "platform/engine/tween/PanelTween.h"

void UICancelButton::Update() {
    Sphere* sphere = current();
    if (!sphere || !Tween) return;
    if (sphere->CanRevert() != Tween->isOpen()) Tween->toggle();
}

void UICancelButton::Cancel() {
    if (Sphere* sphere = current()) sphere->Revert();
}
