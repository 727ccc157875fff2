#pragma once
// The settings pop-up: pro mode, timer, sound and music switches, backing up and restoring
// the progress, the way to the accessibility switches beside Done, and a close button. One
// panel serves the menu and the pause menu: both open it with popUp->Open(); its close
// button and the back key close it with its animation.
#include <cstddef>
#include <string>
#include <vector>

#include "content/WidgetFactory.h"

class UIBackupButtons;
class UIOpenURL;
class UIProModeToggle;
class UISettings;
class UISoundToggle;
class UITimerToggle;
namespace engine {
class Button;
class Canvas;
class GameObject;
class PanelTween;
class Scene;
class Text;
}

namespace content {

// The scene objects the settings switch.
struct SettingsTargets {
    engine::GameObject* proModeDisplay = nullptr;  // the play screen's moves line
    engine::GameObject* timerDisplay = nullptr;    // the play screen's time line
    engine::GameObject* soundObject = nullptr;     // carries the sound-effect sources
    engine::GameObject* musicObject = nullptr;     // carries the music source
};

// The components that own the settings; every switch built reports to them.
struct SettingsSwitches {
    engine::GameObject* object = nullptr;  // always active, so sound and music apply from start-up
    UIProModeToggle* proMode = nullptr;
    UITimerToggle* timer = nullptr;
    UISoundToggle* sound = nullptr;
};

struct SettingsPanel {
    engine::GameObject* root = nullptr;  // inactive until opened
    UISettings* popUp = nullptr;
    engine::PanelTween* card = nullptr;
    SwitchRow proMode, timer, sound, music;
    engine::Text* proModeNote = nullptr;  // how to unlock pro mode, shown while it is locked
    engine::Button* closeButton = nullptr;  // also the back key's target while shown
    engine::Button* doneButton = nullptr;
    engine::Button* accessButton = nullptr;  // beside Done: opens the accessibility pop-up
    engine::Button* backupButton = nullptr;
    engine::Button* restoreButton = nullptr;
    engine::Text* backupMessage = nullptr;  // what the last backup or restore did; hidden until then
    UIBackupButtons* backup = nullptr;
    // The operator's links (the settings' URL buttons), in a row above Done.
    std::vector<UIOpenURL*> links;
};

struct SettingsPanelValues {
    // Three fit the row at a readable size; further links are left out.
    static constexpr std::size_t MostLinks = 3;
};

// "privacy" reads "Privacy" on its button.
std::string LinkCaption(const std::string& linkName);

// Builds the owners under `parent` (the scene root when null).
SettingsSwitches BuildSettingsSwitches(engine::Scene& scene, const SettingsTargets& targets,
                                       engine::GameObject* parent = nullptr);

// Builds the panel on the canvas, its switches bound to `switches`, with a button for each
// of `linkNames` (names of the settings' URL buttons). Fits a 720x1280-unit portrait
// canvas and any landscape one.
SettingsPanel BuildSettingsPanel(engine::Scene& scene, engine::Canvas& canvas, const SettingsSwitches& switches,
                                 const std::vector<std::string>& linkNames = {});

} // namespace content
