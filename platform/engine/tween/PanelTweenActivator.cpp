/*
 * Starts a panel's opening when this component is enabled.
 */
#include "platform/engine/tween/PanelTweenActivator.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"

namespace engine {

void PanelTweenActivator::OnEnable() {
    PanelTween* p = panel ? panel : gameObject().GetComponent<PanelTween>();
    if (!p) return;
    p->playOpening();
    // Must follow playOpening, which itself sets the state to open.
    if (alwaysOpen) p->setOpenState(false);
}

} // namespace engine
