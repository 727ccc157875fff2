#include "ui/UISettings.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"

void UISettings::Open() {
    // Opened again while closing: finish the close first, so that the activation plays
    // the opening again and the pending close cannot hide the pop-up just shown.
    if (IsInvoking("close")) {
        CancelInvoke("close");
        close();
    }
    gameObject().SetActive(true);
}

bool UISettings::IsOpen() const { return gameObject().activeSelf() && !IsInvoking("close"); }

void UISettings::Close() {
    if (IsInvoking("close")) return;  // on its way out already
    float delay = 0.0f;
    for (engine::PanelTween* t : Tweens) {
        if (!t) continue;
        const float d = t->duration();
        t->close();
        delay = std::max(delay, d);
    }
    if (delay <= 0.0f) {
        close();
        return;
    }
    // Real time: a pop-up may be up while the game is paused at time scale 0.
    Invoke("close", [this] { close(); }, delay, engine::TimeBase::Real);
}

void UISettings::close() { gameObject().SetActive(false); }
