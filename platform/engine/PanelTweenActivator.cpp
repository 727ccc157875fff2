/*
 * Toggles a panel's tween on each enable, preferring the assigned panel over one found on its own
 * object.
 */
#include "platform/engine/PanelTweenActivator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PanelTween.h"

namespace engine {

void PanelTweenActivator::OnEnable() {
    PanelTween* p = panel ? panel : gameObject().GetComponent<PanelTween>();
    if (!p) return;
    p->toggle();
    if (alwaysOpen) p->setOpenState(false);
}

} // namespace engine
