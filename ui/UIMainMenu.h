#pragma once
// The main menu: which levels may be played, which one is proposed, the unlocked, selected
// and won marks of the three entries, and play. InMenu is true while it shows; the game
// starts in the menu. Level 0 is always open; solving the two-colour sphere opens level 1,
// the four-colour sphere level 2, tutorial solves included.
#include <array>
#include <vector>

#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

class SphereSwitcher;
class PauseController;
namespace engine {
class GameObject;
class PanelTween;
}

class UIMainMenu : public engine::Component {
public:
    inline static bool& InMenu = GateFlags::InMenu;

    std::array<engine::GameObject*, 3> LevelSelectedSprites{};
    std::array<engine::GameObject*, 3> LevelUnlockedSprites{};
    std::array<engine::GameObject*, 3> LevelWonSprites{};
    engine::PanelTween* PlayTween = nullptr;
    std::vector<engine::GameObject*> WelcomeGOs;
    engine::GameObject* HUD = nullptr;
    ::SphereSwitcher* SphereSwitcher = nullptr;
    ::PauseController* PauseController = nullptr;

    void Start() override;

    void Init();
    // Reads the progress again after the store changed under the menu (a restored backup).
    void ReadProgress();
    void selectLevel();
    void UpdateUnlockedSprites();
    void UpdateWonSprites();
    void UnlockLevel2() { unlock(1); }
    void UnlockLevel3() { unlock(2); }
    void WinLevel(int level);
    void SelectLevel1();
    void SelectLevel2();
    void SelectLevel3();
    void TrySelectLevel();
    void SelectLevel();
    void SwitchLevelSprite(int level, bool enable);
    void SelectAndPlay();
    void Play();
    void ReturnToMenu();

    int UnlockedLevel() const { return unlockedLevel; }
    int SelectedLevel() const { return selectedLevel; }
    int PreselectedLevel() const { return preselectedLevel; }

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void unlock(int level);

    int preselectedLevel = 0;
    int selectedLevel = 0;
    int unlockedLevel = 0;
};
