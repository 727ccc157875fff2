/*
 * Translates between switches that mean off and preferences that mean on, for sound and music
 * alike. A press brings the switch's value, which is inverted for the object and the store but
 * passed on as it is to the switches of the same list. Enabling the component applies both
 * preferences again to switches and objects.
 */
#include "ui/UISoundToggle.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/GamePrefs.h"
#include "ui/SilentSet.h"

void UISoundToggle::BindSound(engine::Toggle* toggle) {
    if (!toggle) return;
    SoundToggles.push_back(toggle);
    // Set before the listener is added, so showing the stored state cannot write it back.
    ui::SetSilently(toggle, GamePrefs::SoundOn() != 1);
    toggle->onValueChanged.AddListener([this](bool on) { ToggleSound(on); }, this);
}

void UISoundToggle::BindMusic(engine::Toggle* toggle) {
    if (!toggle) return;
    MusicToggles.push_back(toggle);
    ui::SetSilently(toggle, GamePrefs::MusicOn() != 1);
    toggle->onValueChanged.AddListener([this](bool on) { ToggleMusic(on); }, this);
}

void UISoundToggle::OnEnable() {
    const bool sound = GamePrefs::SoundOn() == 1;
    const bool music = GamePrefs::MusicOn() == 1;
    for (engine::Toggle* t : SoundToggles) ui::SetSilently(t, !sound);
    for (engine::Toggle* t : MusicToggles) ui::SetSilently(t, !music);
    toggleSound(sound);
    toggleMusic(music);
}

void UISoundToggle::ToggleSound(bool value) {
    toggleSound(!value);
    GamePrefs::SetSoundOn(!value);
    ui::SetAllSilently(SoundToggles, value);
}

void UISoundToggle::ToggleMusic(bool value) {
    toggleMusic(!value);
    GamePrefs::SetMusicOn(!value);
    ui::SetAllSilently(MusicToggles, value);
}

void UISoundToggle::toggleSound(bool value) {
    if (SoundGO) SoundGO->SetActive(value);
}

void UISoundToggle::toggleMusic(bool value) {
    if (MusicGO) MusicGO->SetActive(value);
}
