/*
 * Keeps the bound pro-mode switches, their images and the moves display in step with one stored
 * preference and one lock. A press goes through ToggleProMode, which updates the display, stores
 * the value and then sets the whole list of switches silently. The lock is separate: it decides
 * whether the switches can be used and how they look, and leaves the stored value as it is.
 */
#include "ui/UIProModeToggle.h"

#include "core/Levels.h"
#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/services/Log.h"
#include "ui/GamePrefs.h"
#include "ui/SilentSet.h"

namespace {
bool unlockedBySolves() { return GamePrefs::LastAssembledType() >= static_cast<int32_t>(Levels::ProModeUnlockType); }
}

void UIProModeToggle::Bind(engine::Toggle* toggle, engine::Image* image) {
    if (image) {
        ProModeToggleImages.push_back(image);
        image->color = locked_ ? LockedColor : AvailableColor;
    }
    if (!toggle) return;
    Toggles.push_back(toggle);
    // Set before the listener is added, so showing the stored state cannot come back as a press
    // and write the preference.
    ui::SetSilently(toggle, GamePrefs::ProModeOn() == 1);
    toggle->interactable = !locked_;
    toggle->onValueChanged.AddListener([this](bool on) { ToggleProMode(on); }, this);
}

void UIProModeToggle::BindLockedNote(engine::GameObject* note) {
    if (!note) return;
    LockedNotes.push_back(note);
    note->SetActive(locked_);
}

void UIProModeToggle::Start() {
    const bool on = GamePrefs::ProModeOn() == 1;
    for (engine::Toggle* t : Toggles) ui::SetSilently(t, on);
    toggleProMode(on);
    if (!unlockedBySolves()) HideProMode();
}

void UIProModeToggle::ReadSetting() {
    // Start can lock but not unlock, so a restored backup with the hardest level solved needs the
    // second step.
    Start();
    if (unlockedBySolves()) UnlockProMode();
}

void UIProModeToggle::ToggleProMode(bool value) {
    engine::Log::Info(value ? "Pro mode on" : "Pro mode off");
    toggleProMode(value);
    GamePrefs::SetProModeOn(value);
    ui::SetAllSilently(Toggles, value);
}

void UIProModeToggle::toggleProMode(bool value) {
    Sphere* sphere = CurrentSphere ? CurrentSphere() : nullptr;
    // Only the display waits: ToggleProMode still stores the value and sets the switches after
    // this return.
    if (sphere && sphere->Animating) return;
    if (ProModeGO) ProModeGO->SetActive(value);
}

void UIProModeToggle::HideProMode() { setAvailable(false); }
void UIProModeToggle::UnlockProMode() { setAvailable(true); }

void UIProModeToggle::ShowProMode() {
    if (unlockedBySolves()) UnlockProMode();
}

void UIProModeToggle::setAvailable(bool available) {
    locked_ = !available;
    for (engine::Image* image : ProModeToggleImages)
        if (image) image->color = available ? AvailableColor : LockedColor;
    for (engine::Toggle* t : Toggles)
        if (t) t->interactable = available;
    for (engine::GameObject* note : LockedNotes)
        if (note) note->SetActive(!available);
}
