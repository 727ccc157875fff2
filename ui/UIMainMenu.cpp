#include "ui/UIMainMenu.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/tween/PanelTween.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "ui/GamePrefs.h"

namespace {
void setActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void UIMainMenu::Start() {
    const int32_t v = GamePrefs::LastAssembledType();
    unlockedLevel = std::clamp(v, 0, 2);
    if (v != 0) {
        Init();
    } else {
        for (engine::GameObject* o : WelcomeGOs) setActive(o, true);
    }
    selectLevel();
    UpdateUnlockedSprites();
    UpdateWonSprites();
}

void UIMainMenu::ReadProgress() {
    const int32_t v = GamePrefs::LastAssembledType();
    unlockedLevel = std::clamp(v, 0, 2);
    for (engine::GameObject* o : WelcomeGOs) setActive(o, v == 0);
    if (PlayTween && PlayTween->isOpen() != (v != 0)) PlayTween->toggle();
    // A backup with less progress may lock the level that was chosen.
    if (selectedLevel > unlockedLevel) {
        preselectedLevel = 0;
        SelectLevel();
    }
    selectLevel();
    UpdateUnlockedSprites();
    UpdateWonSprites();
}

void UIMainMenu::Init() {
    for (engine::GameObject* o : WelcomeGOs) setActive(o, false);
    if (PlayTween) PlayTween->toggle();
}

void UIMainMenu::selectLevel() {
    int candidate = 0;
    if (GamePrefs::Tutorial(1) == 1) candidate = 0;
    else if (GamePrefs::Tutorial(0) == 1) candidate = 1;
    for (int i = 2; i >= 0; --i) {
        if (GamePrefs::Regular(i) == 1) {
            candidate = i + 1;
            break;
        }
    }
    if (candidate == 0) {
        preselectedLevel = 0;
        SelectLevel();
    } else if (candidate == 1) {
        preselectedLevel = 1;
        if (unlockedLevel >= 1) SelectLevel();
    } else {
        preselectedLevel = 2;
        if (unlockedLevel >= 2) SelectLevel();
    }
}

void UIMainMenu::UpdateUnlockedSprites() {
    for (int i = 0; i < 3; ++i) setActive(LevelUnlockedSprites[static_cast<size_t>(i)], i <= unlockedLevel);
    if (PauseController) PauseController->UpdateButtonSprites(unlockedLevel);
}

void UIMainMenu::UpdateWonSprites() {
    for (int i = 0; i < 3; ++i) setActive(LevelWonSprites[static_cast<size_t>(i)], GamePrefs::Regular(i) == 1);
}

void UIMainMenu::unlock(int level) {
    if (unlockedLevel < level) {
        unlockedLevel = level;
        UpdateUnlockedSprites();
    }
    preselectedLevel = level;
    SelectLevel();
}

void UIMainMenu::WinLevel(int level) {
    if (level >= 0 && level < 3) setActive(LevelWonSprites[static_cast<size_t>(level)], true);
}

void UIMainMenu::SelectLevel1() {
    preselectedLevel = 0;
    SelectLevel();
}

void UIMainMenu::SelectLevel2() {
    preselectedLevel = 1;
    if (unlockedLevel > 0) SelectLevel();
}

void UIMainMenu::SelectLevel3() {
    preselectedLevel = 2;
    if (unlockedLevel > 1) SelectLevel();
}

void UIMainMenu::TrySelectLevel() {
    if (unlockedLevel >= preselectedLevel) SelectLevel();
}

void UIMainMenu::SelectLevel() {
    SwitchLevelSprite(selectedLevel, false);
    selectedLevel = preselectedLevel;
    SwitchLevelSprite(selectedLevel, true);
}

void UIMainMenu::SwitchLevelSprite(int level, bool enable) {
    if (level >= 0 && level < 3) setActive(LevelSelectedSprites[static_cast<size_t>(level)], enable);
}

void UIMainMenu::SelectAndPlay() {
    if (!InMenu) return;
    SelectLevel();
    Play();
}

void UIMainMenu::Play() {
    if (SphereSwitcher) SphereSwitcher->SwitchToType(static_cast<SphereSwitcher::SphereType>(selectedLevel + 1));
    setActive(HUD, true);
    gameObject().SetActive(false);
    InMenu = false;
}

void UIMainMenu::ReturnToMenu() {
    selectLevel();
    gameObject().SetActive(true);
    setActive(HUD, false);
    InMenu = true;
}

bool UIMainMenu::InspectField(std::string_view field, std::string& out) const {
    if (field == "unlockedLevel") out = engine::InspectFormat::Of(unlockedLevel);
    else if (field == "selectedLevel") out = engine::InspectFormat::Of(selectedLevel);
    else if (field == "preselectedLevel") out = engine::InspectFormat::Of(preselectedLevel);
    else if (field == "inMenu") out = engine::InspectFormat::Of(InMenu);
    else return false;
    return true;
}
