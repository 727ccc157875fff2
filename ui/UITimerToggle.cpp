/*
 * Keeps the timer switches and the timer display in step with one stored setting. A press is
 * stored in any case, while the display follows only when the state of play allows it. Enabling
 * the component refreshes the switches alone.
 */
#include "ui/UITimerToggle.h"

#include "core/Levels.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/GamePrefs.h"
#include "ui/SilentSet.h"

void UITimerToggle::Bind(engine::Toggle* toggle) {
    if (!toggle) return;
    TimerToggles.push_back(toggle);
    ui::SetSilently(toggle, GamePrefs::TimerOn() != 1);
    toggle->onValueChanged.AddListener([this](bool on) { ToggleTimer(on); }, this);
}

void UITimerToggle::OnEnable() {
    const bool hidden = GamePrefs::TimerOn() != 1;
    for (engine::Toggle* t : TimerToggles) ui::SetSilently(t, hidden);
}

void UITimerToggle::ToggleTimer(bool value) {
    GamePrefs::SetTimerOn(!value);
    toggleTimer(!value);
    ui::SetAllSilently(TimerToggles, value);
}

void UITimerToggle::toggleTimer(bool show) {
    if (StartAnimationRunning && StartAnimationRunning()) return;
    const int type = CurrentSphereType ? CurrentSphereType() : 0;
    // Types start at 1 and level indices at 0, so type 3 asks about level 2.
    if (type <= 0) return;
    // A level without a tutorial never counts as in one.
    if (Levels::HasTutorial(type - 1) && GamePrefs::Tutorial(type - 1) == 0) return;
    if (Timer) Timer->SetActive(show);
}
