#include "session/SphereSwitcher.h"

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/time/Time.h"
#include "platform/services/Analytics.h"
#include "session/CameraBehaviour.h"
#include "session/GameAnimator.h"
#include "session/PauseController.h"
#include "session/SaveLoadController.h"
#include "session/Tutorial.h"
#include "session/WinSound.h"
#include "stats/StatisticsController.h"
#include "ui/Ads.h"
#include "ui/GamePrefs.h"
#include "ui/UIHelpButton.h"
#include "ui/UIMainMenu.h"
#include "ui/UIProModeToggle.h"
#include "ui/UIRateWindow.h"

using engine::Analytics;

namespace {
float realNow() { return engine::Time::realtimeSinceStartup(); }
}

bool SphereSwitcher::TutorialPending(SphereType type) {
    if (type == SphereType::None || type == SphereType::EightColors) return false;
    return GamePrefs::Tutorial(LevelIndex(type)) == 0;
}

void SphereSwitcher::Awake() {
    Instance = this;
    GateFlags::SessionPresent = true;
}

void SphereSwitcher::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
        GateFlags::SessionPresent = false;
    }
}

void SphereSwitcher::show(::Sphere* sphere, SphereType type) {
    HideAllSpheres();
    if (!sphere) return;
    if (GameAnimator) GameAnimator->Sphere = sphere;
    sphere->Reset();
    if (CameraBehaviour) CameraBehaviour->Reset();
    CurrentSphere = sphere;
    CurrentSphereType = type;
    sphere->gameObject().SetActive(true);
}

void SphereSwitcher::HideAllSpheres() {
    for (::Sphere* s : {Sphere2Colors, Sphere4Colors, Sphere8Colors})
        if (s) s->gameObject().SetActive(false);
    CurrentSphere = nullptr;
    CurrentSphereType = SphereType::None;
    // A hidden sphere that is still solved would otherwise start its win again.
    if (GameAnimator) GameAnimator->Sphere = nullptr;
}

void SphereSwitcher::startTutorial() {
    if (CurrentSphereType == SphereType::FourColors) {
        if (Tutorial4Colors) Tutorial4Colors->Play();
        Analytics::CustomEvent("secondTutorialLaunch", {{"firstTutorialCompleted", GamePrefs::Tutorial(0)}});
    } else {
        if (Tutorial2Colors) Tutorial2Colors->Play();
        Analytics::CustomEvent("firstTutorialLaunch");
    }
}

void SphereSwitcher::stopRunningTutorial() {
    if (Tutorial* running = Tutorial::CurrentTutorial) running->Stop(false);
}

void SphereSwitcher::SwitchToType(SphereType type) {
    switch (type) {
    case SphereType::EightColors: switchTo8Colors(); break;
    case SphereType::FourColors: switchTo4Colors(); break;
    case SphereType::TwoColors: switchTo2Colors(); break;
    case SphereType::None: return;
    }
    if (UIProModeToggle) UIProModeToggle->ShowProMode();

    const bool loaded = SaveLoadController && SaveLoadController->Load(CurrentSphereType);
    const bool scramble = loaded ? false : Scramble;
    if (GameAnimator) GameAnimator->Reset(scramble);
    if (StatisticsController::I) StatisticsController::I->Reset();
    WinSound::IStop();
    if (PauseController) PauseController->UpdateButton(LevelIndex(type));
    ShowVideoAd();
    ShowBanner();
    stopRunningTutorial();

    const bool pending = TutorialPending(CurrentSphereType);
    const int level = LevelIndex(CurrentSphereType);
    if (HideWhileScrambling.size() >= 2) {
        HideWhileScrambling[0]->SetActive(!scramble && !pending && GamePrefs::TimerOn() == 1);
        HideWhileScrambling[1]->SetActive(!scramble && !pending && GamePrefs::ProModeOn() == 1);
    }

    if (pending) {
        startTutorial();
    } else {
        if (StatisticsController::I) StatisticsController::I->SendNewPlayer(level);
        if (CurrentSphereType == SphereType::FourColors && GamePrefs::Tutorial(0) == 1)
            Analytics::CustomEvent("tutorialSkipped", {{"sphere", 1}, {"skipped", 1}});
        if (CurrentSphereType == SphereType::EightColors) {
            int32_t done = (GamePrefs::Tutorial(0) == 1 ? 1 : 0) + (GamePrefs::Tutorial(1) == 1 ? 1 : 0);
            if (done >= 1) Analytics::CustomEvent("tutorialSkipped", {{"sphere", 2}, {"skipped", done}});
        }
        Analytics::CustomEvent("sphereLaunch", {{"sphere", level}, {"proMode", GamePrefs::ProModeOn()}});
    }

    const int32_t last = GamePrefs::LastSphere();
    if (last == level) {
        Analytics::CustomEvent("continuedSphere", {{"sphere", last},
                                                   {"time", CurrentSphere->TimeElapsed},
                                                   {"moves", CurrentSphere->Rotations},
                                                   {"playSessionTime", GamePrefs::PlaysessionTime()}});
    } else {
        Analytics::CustomEvent("launchedAnotherSphere",
                               {{"sphere", level}, {"lastSphere", last}, {"solvedLastSphere", GamePrefs::BeatPreviousSphere()}});
    }
    GamePrefs::SetPlaysessionStartTime(realNow());
    GamePrefs::SetLastSphere(level);
}

void SphereSwitcher::SaveAndSwitchToType(SphereType type) {
    if (type == SphereType::None) return;
    if (SaveLoadController) SaveLoadController->Save();
    SwitchToType(type);
}

void SphereSwitcher::ClearAndSwitchToType(SphereType type) {
    if (type == SphereType::None) return;
    if (SaveLoadController) SaveLoadController->ResetSave();
    SwitchToType(type);
}

void SphereSwitcher::ResetCurrentSphere() {
    if (!CurrentSphere || CurrentSphereType == SphereType::None) return;
    const bool pending = TutorialPending(CurrentSphereType);
    const int level = LevelIndex(CurrentSphereType);
    Analytics::CustomEvent("sphereRestart", {{"sphere", level},
                                             {"proMode", GamePrefs::ProModeOn()},
                                             {"tutorial", pending ? 1 : 0},
                                             {"time", CurrentSphere->TimeElapsed},
                                             {"moves", CurrentSphere->Rotations}});
    for (engine::GameObject* o : HideWhileScrambling)
        if (o) o->SetActive(false);
    CurrentSphere->Reset();
    if (CameraBehaviour) CameraBehaviour->Reset();
    if (GameAnimator) GameAnimator->Reset(!pending && Scramble);
    WinSound::IStop();
    if (SaveLoadController) SaveLoadController->ResetSave();
    if (StatisticsController::I) StatisticsController::I->Reset();
    ShowVideoAd();
    stopRunningTutorial();
    if (pending) {
        if (SaveLoadController) SaveLoadController->Load(CurrentSphereType);
        startTutorial();
    } else if (StatisticsController::I) {
        StatisticsController::I->SendNewPlayer(level);
    }
    GamePrefs::SetPlaysessionStartTime(realNow());
}

void SphereSwitcher::RetryInProMode() {
    if (UIProModeToggle) UIProModeToggle->ToggleProMode(true);
    ResetCurrentSphere();
}

void SphereSwitcher::endPlaySession(const char* eventName) {
    const float now = realNow();
    const float start = GamePrefs::PlaysessionStartTime();
    GamePrefs::SetBeatPreviousSphere(false);
    GamePrefs::SetPlaysessionTime(now - start);
    Analytics::CustomEvent(eventName, {{"sphere", LevelIndex(CurrentSphereType)},
                                       {"proMode", GamePrefs::ProModeOn()},
                                       {"time", CurrentSphere ? CurrentSphere->TimeElapsed : 0.0f},
                                       {"moves", CurrentSphere ? CurrentSphere->Rotations : 0},
                                       {"sessionTime", now},
                                       {"playSessionTime", now - start}});
}

void SphereSwitcher::SaveAndStop() {
    if (CurrentSphereType == SphereType::None) return;
    endPlaySession("exitToMenu");
    if (SaveLoadController) SaveLoadController->Save();
    leaveLevel();
}

void SphereSwitcher::leaveLevel() {
    if (GameAnimator) GameAnimator->Reset(false);
    if (StatisticsController::I) StatisticsController::I->Reset();
    WinSound::IStop();
    stopRunningTutorial();
    HideAllSpheres();
    if (Ads::I) Ads::I->HideBanner();
}

void SphereSwitcher::OnApplicationQuit() {
    if (CurrentSphereType != SphereType::None) endPlaySession("exitFromGame");
}

void SphereSwitcher::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || CurrentSphereType == SphereType::None) return;
    // A pause menu on its way out would leave the game running in the background.
    const bool pauseMenuStays = PauseController::Paused && !(PauseController && PauseController->Resuming());
    if (pauseMenuStays || UIHelpButton::HelpActive) return;
    if (GameAnimator && GameAnimator->StatisticsShown()) return;
    if (PauseController) PauseController->Pause();
}

void SphereSwitcher::ReturnToMenu() {
    if (StatisticsController::I) StatisticsController::I->CancelDisplay();
    leaveLevel();
    if (UIMainMenu) UIMainMenu->ReturnToMenu();
}

void SphereSwitcher::Continue() {
    if (CurrentSphereType == SphereType::TwoColors) {
        if (GamePrefs::Regular(0) != 1) {
            SwitchToType(SphereType::FourColors);
        } else {
            ReturnToMenu();
            if (UIRateWindow::I) UIRateWindow::I->LevelCompleted();
        }
        return;
    }
    const int level = LevelIndex(CurrentSphereType);
    ReturnToMenu();
    if (level >= 0 && GamePrefs::Regular(level) == 1 && UIRateWindow::I) UIRateWindow::I->LevelCompleted();
}

void SphereSwitcher::ShowVideoAd() {
    if (!Ads::I) return;
    if (CurrentSphereType == SphereType::EightColors || GamePrefs::Tutorial(LevelIndex(CurrentSphereType)) == 1)
        Ads::I->ShowVideo();
}

void SphereSwitcher::ShowBanner() {
    if (!Ads::I) return;
    if (CurrentSphereType == SphereType::EightColors || GamePrefs::Tutorial(LevelIndex(CurrentSphereType)) == 1)
        Ads::I->ShowBanner();
    else
        Ads::I->HideBanner();
}

void SphereSwitcher::SimulateWin() {
    if (CurrentSphere) CurrentSphere->SimulateWin();
}

bool SphereSwitcher::InspectField(std::string_view field, std::string& out) const {
    if (field == "type") out = engine::InspectFormat::Of(static_cast<int>(CurrentSphereType));
    else if (field == "state" && CurrentSphere) out = CurrentSphere->Save().ToJson();
    else if (field == "rotations" && CurrentSphere) out = engine::InspectFormat::Of(static_cast<int>(CurrentSphere->Rotations));
    else if (field == "time" && CurrentSphere) out = engine::InspectFormat::Of(CurrentSphere->TimeElapsed);
    else return false;
    return true;
}
