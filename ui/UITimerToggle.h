#pragma once
// The timer switches and the play screen's timer display. A switch that is on hides the
// timer; the stored value is the timer's own state.
#include <functional>
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
class Toggle;
}

class UITimerToggle : public engine::Component {
public:
    inline static UITimerToggle* I = nullptr;

    // Whether the game animator's start animation is running (set by the level flow).
    std::function<bool()> StartAnimationRunning;
    // The sphere type being played, 0 in the menu (set by the level flow).
    std::function<int()> CurrentSphereType;
    std::vector<engine::Toggle*> TimerToggles;
    engine::GameObject* Timer = nullptr;

    // Adds a switch, shows it in the stored state and makes its changes call ToggleTimer.
    void Bind(engine::Toggle* toggle);

    void Awake() override { I = this; }
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }
    void OnEnable() override;

    void ToggleTimer(bool value);
    // Left alone during the start animation, in the menu and in a tutorial; the display
    // is set from the stored value again when the animation ends and at the next launch.
    void toggleTimer(bool show);
};
