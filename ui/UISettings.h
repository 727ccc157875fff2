#pragma once
// A pop-up panel: Open shows it (its panel tweens open as it becomes active), Close plays
// their closing on real time, since pop-ups also open over a paused game, then hides it.
// The settings switches that live in such panels come with the settings.
#include <algorithm>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"

class UISettings : public engine::Component {
public:
    void Open() {
        CancelInvoke("close");
        gameObject().SetActive(true);
    }
    void Close() {
        if (!gameObject().activeSelf()) return;
        float longest = 0.0f;
        for (engine::PanelTween* t : gameObject().GetComponentsInChildren<engine::PanelTween>()) {
            if (t->isOpen()) t->toggle();
            longest = std::max(longest, t->duration());
        }
        Invoke("close", [this] { gameObject().SetActive(false); }, longest, engine::TimeBase::Real);
    }
    bool IsOpen() const { return gameObject().activeSelf(); }
};
