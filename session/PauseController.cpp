/*
 * Holds the game still behind the pause menu and decides what its level buttons lead to. Pause
 * stops game time and opens the panels; Unpause starts a routine that closes them and only then
 * lets the game run. TryPlayLevel either switches levels through Play or opens a pop-up first. The
 * stored resume_ routine marks a menu that is closing.
 */
#include "session/PauseController.h"

#include <algorithm>

#include "core/Sphere.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "session/CameraBehaviour.h"
#include "session/SphereSwitcher.h"
#include "ui/GamePrefs.h"
#include "ui/UISettings.h"

namespace {
const engine::Color CurrentLevelBackground{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const engine::Color OtherLevelBackground{1, 1, 1, 1};
const engine::Color UnlockedPicture{1, 1, 1, 1};
const engine::Color LockedPicture{0.5f, 0.5f, 0.5f, 0.5f};
} // namespace

void PauseController::Pause() {
    GateFlags::Paused = true;
    engine::Time::setTimeScale(0.0f);
    gameObject().SetActive(true);
    if (CameraEffect) CameraEffect->setEnabled(true);
    if (SphereSwitcher && SphereSwitcher->CurrentSphere) SphereSwitcher->CurrentSphere->OnPause();
    if (SphereSwitcher && SphereSwitcher->CameraBehaviour) SphereSwitcher->CameraBehaviour->OnPause();
    if (resume_) {
        // Left running, the old routine would unpause the game under the reopened menu.
        StopCoroutine(resume_);
        resume_ = {};
    }
    // Paused again while the menu was closing: it opens again rather than finishing its way out.
    for (engine::PanelTween* t : Tweens) t->open();
}

void PauseController::Unpause() {
    // A second resume while the menu closes (a double tap, Escape twice) changes nothing.
    if (resume_) return;
    resume_ = StartCoroutine(resume());
}

engine::Routine PauseController::resume() {
    co_await engine::NextFrame{};
    if (CameraEffect) CameraEffect->setEnabled(false);
    float longest = 0.0f;
    for (engine::PanelTween* t : Tweens) {
        t->close();
        // The panels close together, so the wait is the longest of them: 0.2 s and 0.35 s give
        // 0.35 s.
        longest = std::max(longest, t->duration());
    }
    // Real time, because game time stands still until the end of this routine.
    co_await engine::WaitForSecondsRealtime{longest};
    // Cleared before both endings, or Unpause would take the menu for one still closing and ignore
    // the next resume.
    resume_ = {};
    // A full-screen ad came up while the menu closed (a restart shows one): the game stays
    // paused under it, with its menu back, as the ad's loss of focus leaves a game.
    if (engine::Engine::HasCurrent() && engine::Engine::Current().covered()) {
        if (CameraEffect) CameraEffect->setEnabled(true);
        for (engine::PanelTween* t : Tweens) t->open();
        co_return;
    }
    GateFlags::Paused = false;
    engine::Time::setTimeScale(1.0f);
    gameObject().SetActive(false);
}

void PauseController::TryPlayLevel() {
    Sphere* sphere = SphereSwitcher ? SphereSwitcher->CurrentSphere : nullptr;
    const int current = SphereSwitcher ? SphereSwitcher::LevelIndex(SphereSwitcher->CurrentSphereType) : -1;
    // A missing switcher also gives -1, so the uses of SphereSwitcher below have one.
    if (current < 0) return;  // no level is being played
    if (sphere && sphere->SphereGotAssembled()) {
        // With unlockedLevel 1 and preselectedLevel 3 the skip pop-up opens, unless the last level
        // is being played.
        Play();
    } else if (current != Levels::Last && unlockedLevel < preselectedLevel) {
        if (SkipPopUp) SkipPopUp->Open();
    } else if (sphere && sphere->Animating) {
        // A sphere still in its animation is switched away from without a question.
        Play();
    } else if (!SphereSwitcher::TutorialPending(SphereSwitcher->CurrentSphereType)) {
        if (SwitchPopUp) SwitchPopUp->Open();
    } else {
        // Tells ConfirmRestart that the shared pop-up was opened for a switch of level, not for a
        // restart.
        restarting = false;
        if (RestartPopUp) RestartPopUp->Open();
    }
}

void PauseController::Play() {
    if (!GateFlags::Paused) return;
    // The switch below does not wait for the menu: the routine has only begun to close it.
    Unpause();
    if (Levels::Contains(preselectedLevel) && SphereSwitcher)
        SphereSwitcher->SaveAndSwitchToType(Levels::TypeAt(preselectedLevel));
}

void PauseController::Restart() {
    restarting = true;
    if (RestartPopUp) RestartPopUp->Open();
}

void PauseController::ConfirmRestart() {
    // One pop-up serves two questions, and the flag says which one was answered.
    if (!restarting) {
        Play();
        return;
    }
    Unpause();
    if (SphereSwitcher) SphereSwitcher->ResetCurrentSphere();
    restarting = false;
}

void PauseController::UpdateButton(int currentLevel) {
    for (int i = 0; i < Levels::Count; ++i) {
        const auto k = static_cast<size_t>(i);
        if (LevelButtons[k]) LevelButtons[k]->interactable = i != currentLevel;
        if (LevelButtonBGs[k]) LevelButtonBGs[k]->color = i == currentLevel ? CurrentLevelBackground : OtherLevelBackground;
    }
}

void PauseController::UpdateButtonSprites(int unlocked) {
    // Kept for TryPlayLevel, which compares the chosen level with it. An unlocked value of 2
    // lights pictures 0, 1 and 2.
    unlockedLevel = unlocked;
    for (int i = 0; i < Levels::Count; ++i)
        if (engine::Image* p = LevelButtonSprites[static_cast<size_t>(i)]) p->color = i <= unlocked ? UnlockedPicture : LockedPicture;
}

bool PauseController::InspectField(std::string_view field, std::string& out) const {
    if (field == "paused") out = engine::InspectFormat::Of(GateFlags::Paused);
    else if (field == "unlockedLevel") out = engine::InspectFormat::Of(unlockedLevel);
    else if (field == "timeScale") out = engine::InspectFormat::Of(engine::Time::timeScale());
    else return false;
    return true;
}
