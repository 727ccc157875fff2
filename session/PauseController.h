#pragma once
// The pause menu over a running level: game time stops, input freezes, a touch in progress
// is dropped and the view is veiled. It offers resume, restart (confirmed) and the level
// buttons, asking first whenever progress could be lost. Its own object is the panel.
#include <array>
#include <vector>

#include "core/Levels.h"
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/time/Routine.h"

class SphereSwitcher;
class UISettings;
namespace engine {
class Button;
class Image;
class PanelTween;
}

class PauseController : public engine::Component {
public:
    engine::Component* CameraEffect = nullptr;
    ::SphereSwitcher* SphereSwitcher = nullptr;
    UISettings* SkipPopUp = nullptr;
    UISettings* RestartPopUp = nullptr;
    UISettings* SwitchPopUp = nullptr;
    std::vector<engine::PanelTween*> Tweens;
    std::array<engine::Image*, Levels::Size> LevelButtonBGs{};
    std::array<engine::Image*, Levels::Size> LevelButtonSprites{};
    std::array<engine::Button*, Levels::Size> LevelButtons{};

    void Pause();
    // Does nothing while the menu is already on its way out.
    void Unpause();
    void PlayLevel1() { PlayLevelAt(0); }
    void PlayLevel2() { PlayLevelAt(1); }
    void PlayLevel3() { PlayLevelAt(2); }
    void PlayLevelAt(int level) {
        preselectedLevel = level;
        TryPlayLevel();
    }
    void TryPlayLevel();
    void Play();
    void Restart();
    void ConfirmRestart();
    void CancelRestart() { restarting = false; }
    void UpdateButton(int currentLevel);
    void UpdateButtonSprites(int unlockedLevel);

    // The menu is closing on its way back to the game.
    bool Resuming() const { return static_cast<bool>(resume_); }
    int UnlockedLevel() const { return unlockedLevel; }
    int PreselectedLevel() const { return preselectedLevel; }

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    engine::Routine resume();

    int unlockedLevel = 0;
    int preselectedLevel = 0;
    bool restarting = false;
    engine::RoutineHandle resume_{};
};
