/*
 * Keeps the bound switches, the speed captions and the scene's hooks in step with the stored
 * access settings. One setting may have several switches, so each has a list: a change on one of
 * them is stored, shown on the rest and passed to the hook. Becoming active replays the stored
 * values to all of them. The lists hold plain pointers and nothing here takes one out, so bound
 * widgets must live as long as this component uses them.
 */
#include "ui/UIAccessSwitches.h"

#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/GamePrefs.h"
#include "ui/SilentSet.h"

namespace {

// The stored value is shown before the listener is added, so binding neither stores a setting nor
// calls a hook. A null toggle is skipped and never enters the list.
void bindSwitch(std::vector<engine::Toggle*>& list, engine::Toggle* toggle, bool on, std::function<void(bool)> changed,
          const void* owner) {
    if (!toggle) return;
    list.push_back(toggle);
    ui::SetSilently(toggle, on);
    toggle->onValueChanged.AddListener(std::move(changed), owner);
}

// A hook the scene left unset is skipped; calling an empty std::function would throw.
void call(const std::function<void(bool)>& f, bool on) {
    if (f) f(on);
}

} // namespace

void UIAccessSwitches::BindMarkings(engine::Toggle* t) {
    bindSwitch(markings_, t, GamePrefs::MarkingsOn() == 1, [this](bool on) { ToggleMarkings(on); }, this);
}
void UIAccessSwitches::BindHighContrast(engine::Toggle* t) {
    bindSwitch(contrast_, t, GamePrefs::HighContrastOn() == 1, [this](bool on) { ToggleHighContrast(on); }, this);
}
// SystemReducesMotion should be set before this, as it decides what the switch shows while the
// player has not chosen.
void UIAccessSwitches::BindReducedMotion(engine::Toggle* t) {
    bindSwitch(motion_, t, ReducedMotion(), [this](bool on) { ToggleReducedMotion(on); }, this);
}
void UIAccessSwitches::BindLargeText(engine::Toggle* t) {
    bindSwitch(largeText_, t, GamePrefs::LargeTextOn() == 1, [this](bool on) { ToggleLargeText(on); }, this);
}
void UIAccessSwitches::BindCameraSpeedCaption(engine::Text* caption) {
    if (!caption) return;
    speedCaptions_.push_back(caption);
    caption->text = CameraSpeedCaption(GamePrefs::CameraSpeed());
}

bool UIAccessSwitches::ReducedMotion() const { return GamePrefs::ReducedMotion(SystemReducesMotion) == 1; }

std::string UIAccessSwitches::CameraSpeedCaption(int speed) {
    switch (speed) {
    case GamePrefs::CameraSlow: return "Slow";
    case GamePrefs::CameraFast: return "Fast";
    default: return "Normal";
    }
}

void UIAccessSwitches::OnEnable() { applyAll(); }

// The switches must be set silently here. Otherwise showing the system's wish would run
// ToggleReducedMotion and store it as the player's choice.
void UIAccessSwitches::applyAll() {
    ui::SetAllSilently(markings_, GamePrefs::MarkingsOn() == 1);
    ui::SetAllSilently(contrast_, GamePrefs::HighContrastOn() == 1);
    ui::SetAllSilently(motion_, ReducedMotion());
    ui::SetAllSilently(largeText_, GamePrefs::LargeTextOn() == 1);
    for (engine::Text* t : speedCaptions_) t->text = CameraSpeedCaption(GamePrefs::CameraSpeed());
    call(ApplyMarkings, GamePrefs::MarkingsOn() == 1);
    call(ApplyHighContrast, GamePrefs::HighContrastOn() == 1);
    call(ApplyReducedMotion, ReducedMotion());
    call(ApplyLargeText, GamePrefs::LargeTextOn() == 1);
    if (ApplyCameraSpeed) ApplyCameraSpeed(GamePrefs::CameraSpeed());
}

// Stored first, so the hook already finds the new value in GamePrefs. The switch that was pressed
// shows `on` already and is passed over; the three methods below work the same way.
void UIAccessSwitches::ToggleMarkings(bool on) {
    GamePrefs::SetMarkingsOn(on);
    ui::SetAllSilently(markings_, on);
    call(ApplyMarkings, on);
}

void UIAccessSwitches::ToggleHighContrast(bool on) {
    GamePrefs::SetHighContrastOn(on);
    ui::SetAllSilently(contrast_, on);
    call(ApplyHighContrast, on);
}

void UIAccessSwitches::ToggleReducedMotion(bool on) {
    GamePrefs::SetReducedMotion(on);
    ui::SetAllSilently(motion_, on);
    call(ApplyReducedMotion, on);
}

void UIAccessSwitches::ToggleLargeText(bool on) {
    GamePrefs::SetLargeTextOn(on);
    ui::SetAllSilently(largeText_, on);
    call(ApplyLargeText, on);
}

// Counts on the speeds being consecutive: 0 goes to 1, 1 to 2, and 2 back to 0.
void UIAccessSwitches::NextCameraSpeed() {
    const int now = GamePrefs::CameraSpeed();
    SetCameraSpeed(now == GamePrefs::CameraFast ? GamePrefs::CameraSlow : now + 1);
}

void UIAccessSwitches::SetCameraSpeed(int speed) {
    GamePrefs::SetCameraSpeed(speed);
    // Read back so that the captions and the hook get the speed GamePrefs will report from now on,
    // even when `speed` was outside 0 to 2.
    const int stored = GamePrefs::CameraSpeed();
    for (engine::Text* t : speedCaptions_) t->text = CameraSpeedCaption(stored);
    if (ApplyCameraSpeed) ApplyCameraSpeed(stored);
}
