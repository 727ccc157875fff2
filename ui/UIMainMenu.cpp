/*
 * Keeps the menu's level indices and the marks that show them. Start and ReadProgress take
 * unlockedLevel from GamePrefs; a choice is first put in preselectedLevel, and SelectLevel copies
 * it to selectedLevel, which Play starts. UnlockLevel and WinLevel change only the menu's own
 * state and marks, not the stored progress. Play and ReturnToMenu swap the menu with the HUD and
 * keep InMenu in step.
 */
#include "ui/UIMainMenu.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/tween/PanelTween.h"
#include "ui/GamePrefs.h"

namespace {
void setActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void UIMainMenu::Start() {
    const int32_t v = GamePrefs::LastAssembledType();
    // The stored number serves as the highest open index: 1 opens levels 0 and 1, and 0 means
    // nothing is solved yet.
    unlockedLevel = std::clamp(v, 0, Levels::Last);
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
        // Level 0 is always open. Without this step a locked level could stay selected, since
        // selectLevel changes nothing when its proposal is locked too.
        preselectedLevel = 0;
        SelectLevel();
    }
    selectLevel();
    UpdateUnlockedSprites();
    UpdateWonSprites();
}

// Toggles PlayTween without looking at its state, so a second call would reverse the first.
// ReadProgress can run repeatedly and therefore compares with isOpen.
void UIMainMenu::Init() {
    for (engine::GameObject* o : WelcomeGOs) setActive(o, false);
    if (PlayTween) PlayTween->toggle();
}

int UIMainMenu::OpeningLevel() {
    const int unlocked = std::clamp(GamePrefs::LastAssembledType(), 0, Levels::Last);
    const int proposed = ProposedLevel();
    return unlocked >= proposed ? proposed : 0;
}

// A regular solve outweighs the tutorial marks. The search runs from the hardest level down and
// stops at the first one solved: with levels 0 and 1 solved it proposes 2.
int UIMainMenu::ProposedLevel() {
    int candidate = 0;
    if (GamePrefs::Tutorial(1) == 1) candidate = 0;
    else if (GamePrefs::Tutorial(0) == 1) candidate = 1;
    // The level after the hardest one solved; past the last, the last.
    for (int i = Levels::Last; i >= 0; --i) {
        if (GamePrefs::Regular(i) == 1) {
            candidate = i + 1;
            break;
        }
    }
    return std::min(candidate, Levels::Last);
}

// When the proposal is locked, the old selection stays and only preselectedLevel changes.
void UIMainMenu::selectLevel() {
    preselectedLevel = ProposedLevel();
    if (unlockedLevel >= preselectedLevel) SelectLevel();
}

void UIMainMenu::UpdateUnlockedSprites() {
    for (int i = 0; i < Levels::Count; ++i) setActive(LevelUnlockedSprites[static_cast<size_t>(i)], i <= unlockedLevel);
    if (UnlockedLevelChanged) UnlockedLevelChanged(unlockedLevel);
}

void UIMainMenu::UpdateWonSprites() {
    for (int i = 0; i < Levels::Count; ++i) setActive(LevelWonSprites[static_cast<size_t>(i)], GamePrefs::Regular(i) == 1);
}

// A level below the highest open one is still selected, but never lowers unlockedLevel.
void UIMainMenu::UnlockLevel(int level) {
    if (unlockedLevel < level) {
        unlockedLevel = level;
        UpdateUnlockedSprites();
    }
    preselectedLevel = level;
    SelectLevel();
}

void UIMainMenu::WinLevel(int level) {
    if (Levels::Contains(level)) setActive(LevelWonSprites[static_cast<size_t>(level)], true);
}

void UIMainMenu::SelectLevelAt(int level) {
    preselectedLevel = level;
    TrySelectLevel();
}

void UIMainMenu::TrySelectLevel() {
    if (unlockedLevel >= preselectedLevel) SelectLevel();
}

// The old mark goes off before the new one comes on, so choosing the same level again leaves its
// mark on.
void UIMainMenu::SelectLevel() {
    SwitchLevelSprite(selectedLevel, false);
    selectedLevel = preselectedLevel;
    SwitchLevelSprite(selectedLevel, true);
}

void UIMainMenu::SwitchLevelSprite(int level, bool enable) {
    if (Levels::Contains(level)) setActive(LevelSelectedSprites[static_cast<size_t>(level)], enable);
}

void UIMainMenu::SelectAndPlay() {
    // Play clears InMenu, so a further press does not start the level again.
    if (!GateFlags::InMenu) return;
    SelectLevel();
    Play();
}

void UIMainMenu::Play() {
    // SwitchToType runs while InMenu is still true; the flag drops last.
    if (SwitchToType) SwitchToType(Levels::TypeAt(selectedLevel));
    setActive(HUD, true);
    gameObject().SetActive(false);
    GateFlags::InMenu = false;
}

void UIMainMenu::ReturnToMenu() {
    // Selecting first lets the menu appear with the newest proposal already marked.
    selectLevel();
    gameObject().SetActive(true);
    setActive(HUD, false);
    GateFlags::InMenu = true;
}

// For an unknown field it returns false and leaves out untouched.
bool UIMainMenu::InspectField(std::string_view field, std::string& out) const {
    if (field == "unlockedLevel") out = engine::InspectFormat::Of(unlockedLevel);
    else if (field == "selectedLevel") out = engine::InspectFormat::Of(selectedLevel);
    else if (field == "preselectedLevel") out = engine::InspectFormat::Of(preselectedLevel);
    else if (field == "inMenu") out = engine::InspectFormat::Of(GateFlags::InMenu);
    else return false;
    return true;
}
