#pragma once
// The main menu: which levels may be played, which one is proposed, the unlocked, selected
// and won marks of the entries, and play. InMenu is true while it shows; the game starts
// in the menu. Level 0 is always open; solving a level opens the next one, tutorial solves
// included. The level flow sits above the menu, so the menu reaches it only through the
// hooks the scene sets.
#include <array>
#include <functional>
#include <vector>

#include "core/Levels.h"
#include "core/GateFlags.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
class PanelTween;
}

class UIMainMenu : public engine::Component {
public:
    std::array<engine::GameObject*, Levels::Size> LevelSelectedSprites{};
    std::array<engine::GameObject*, Levels::Size> LevelUnlockedSprites{};
    std::array<engine::GameObject*, Levels::Size> LevelWonSprites{};
    engine::PanelTween* PlayTween = nullptr;
    std::vector<engine::GameObject*> WelcomeGOs;
    engine::GameObject* HUD = nullptr;
    // Starts the chosen level (the switcher's SwitchToType).
    std::function<void(LevelType)> SwitchToType;
    // Told the highest open level whenever the marks are redrawn (the pause menu's buttons).
    std::function<void(int unlockedLevel)> UnlockedLevelChanged;

    void Start() override;

    void Init();
    // Reads the progress again after the store changed under the menu (a restored backup).
    void ReadProgress();
    void selectLevel();
    // The level the stored progress proposes, and the one a menu opening on that progress
    // selects (the proposed one once it is open, else the first).
    static int ProposedLevel();
    static int OpeningLevel();
    void UpdateUnlockedSprites();
    void UpdateWonSprites();
    void UnlockLevel2() { UnlockLevel(1); }
    void UnlockLevel3() { UnlockLevel(2); }
    // Opens the level (if it was not yet) and proposes it.
    void UnlockLevel(int level);
    void WinLevel(int level);
    void SelectLevel1() { SelectLevelAt(0); }
    void SelectLevel2() { SelectLevelAt(1); }
    void SelectLevel3() { SelectLevelAt(2); }
    // Proposes the level and selects it when it is open.
    void SelectLevelAt(int level);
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
    int preselectedLevel = 0;
    int selectedLevel = 0;
    int unlockedLevel = 0;
};
