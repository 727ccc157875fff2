/*
 * Takes a level through its life: entering, restarting, leaving for the menu and going on after a
 * win. Entering shows the sphere, tries its saved game and only then decides whether to scramble.
 * CurrentSphere and CurrentSphereType are the shared state, set together by show and cleared
 * together by HideAllSpheres. Whatever needs the level being left, such as the save or the exit
 * event, must therefore run before either of them.
 */
#include "session/SphereSwitcher.h"

#include <string>

#include "core/Levels.h"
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
// Real time runs on while game time is stopped, so a play session includes the time spent in the
// pause menu.
float realNow() { return engine::Time::realtimeSinceStartup(); }
}

// Only a stored 0 counts as pending. HasTutorial is asked first, so a level without a tutorial
// never has its value looked up.
bool SphereSwitcher::TutorialPending(SphereType type) {
    const int level = LevelIndex(type);
    return Levels::HasTutorial(level) && GamePrefs::Tutorial(level) == 0;
}

::Sphere* SphereSwitcher::SphereOf(SphereType type) const {
    const int level = LevelIndex(type);
    // Guards the array access below against a type that has no place in the table, such as None.
    if (!Levels::Contains(level)) return nullptr;
    ::Sphere* sphere = Spheres[static_cast<size_t>(level)];
    // A sphere already in the table wins; MakeSphere is called only for an empty slot.
    return sphere || !MakeSphere ? sphere : MakeSphere(level);
}

void SphereSwitcher::Awake() {
    Instance = this;
    GateFlags::SessionPresent = true;
}

void SphereSwitcher::OnDestroy() {
    // If a newer switcher has taken over Instance, the session flag belongs to it and has to stay
    // set.
    if (Instance == this) {
        Instance = nullptr;
        GateFlags::SessionPresent = false;
    }
}

// Makes one sphere the current one. With a null sphere nothing is on show and the type stays None,
// as HideAllSpheres has already cleared both fields.
void SphereSwitcher::show(::Sphere* sphere, SphereType type) {
    HideAllSpheres();
    if (!sphere) return;
    if (GameAnimator) GameAnimator->Sphere = sphere;
    sphere->Reset();
    if (CameraBehaviour) CameraBehaviour->Reset();
    CurrentSphere = sphere;
    CurrentSphereType = type;
    // Activated last, so the sphere appears only after it has been reset and made current.
    sphere->gameObject().SetActive(true);
}

void SphereSwitcher::HideAllSpheres() {
    for (::Sphere* s : Spheres)
        if (s) s->gameObject().SetActive(false);
    CurrentSphere = nullptr;
    CurrentSphereType = SphereType::None;
    // A hidden sphere that is still solved would otherwise start its win again.
    if (GameAnimator) GameAnimator->Sphere = nullptr;
}

void SphereSwitcher::startTutorial() {
    const int level = LevelIndex(CurrentSphereType);
    if (!Levels::HasTutorial(level)) return;
    if (::Tutorial* tutorial = Tutorials[static_cast<size_t>(level)]) tutorial->Play();
    if (level == 0) Analytics::CustomEvent("firstTutorialLaunch");
    else Analytics::CustomEvent("secondTutorialLaunch", {{"firstTutorialCompleted", GamePrefs::Tutorial(0)}});
}

void SphereSwitcher::stopRunningTutorial() {
    if (Tutorial* running = Tutorial::CurrentTutorial) running->Stop(false);
}

// Starts a level without saving or clearing the one before it; the two wrappers below do that
// first. A type outside the table changes nothing.
void SphereSwitcher::SwitchToType(SphereType type) {
    if (!Levels::ContainsType(static_cast<int>(type))) return;
    show(SphereOf(type), type);
    if (UIProModeToggle) UIProModeToggle->ShowProMode();

    // Has to follow show: Load refuses any type but the current one, and the reset in show would
    // undo a state loaded earlier.
    const bool loaded = SaveLoadController && SaveLoadController->Load(CurrentSphereType);
    // A loaded game or tutorial arrangement must not be scrambled over; with nothing loaded, the
    // Scramble setting decides.
    const bool scramble = loaded ? false : Scramble;
    if (GameAnimator) GameAnimator->Reset(scramble);
    if (StatisticsController::I) StatisticsController::I->Reset();
    WinSound::IStop();
    if (PauseController) PauseController->UpdateButton(LevelIndex(type));
    ShowVideoAd();
    ShowBanner();
    // Stops a tutorial left from the level before, ahead of startTutorial below, which may start a
    // new one.
    stopRunningTutorial();

    const bool pending = TutorialPending(CurrentSphereType);
    const int level = LevelIndex(CurrentSphereType);
    // The order of the elements matters: the first follows the timer setting, the second pro mode.
    // A scrambled start or a pending tutorial hides both, whatever the settings are.
    if (HideWhileScrambling.size() >= 2) {
        HideWhileScrambling[0]->SetActive(!scramble && !pending && GamePrefs::TimerOn() == 1);
        HideWhileScrambling[1]->SetActive(!scramble && !pending && GamePrefs::ProModeOn() == 1);
    }

    if (pending) {
        startTutorial();
    } else {
        if (StatisticsController::I) StatisticsController::I->SendNewPlayer(level);
        // The tutorials of the levels before this one that the player went through.
        int32_t done = 0;
        // At level 0 the loop makes no pass, so done stays 0 and no event is sent. The second
        // bound keeps higher levels from asking for tutorials past the last one.
        for (int i = 0; i < level && i < Levels::TutorialCount; ++i) done += GamePrefs::Tutorial(i) == 1 ? 1 : 0;
        if (done >= 1) Analytics::CustomEvent("tutorialSkipped", {{"sphere", level}, {"skipped", done}});
        Analytics::CustomEvent("sphereLaunch", {{"sphere", level}, {"proMode", GamePrefs::ProModeOn()}});
    }

    // Read before SetLastSphere overwrites it below; the same level means the player came back to
    // the sphere played last.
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
    // endPlaySession subtracts this mark from its own time: a level entered at 40 and left at 100
    // gives a session of 60 seconds.
    GamePrefs::SetPlaysessionStartTime(realNow());
    GamePrefs::SetLastSphere(level);
}

void SphereSwitcher::SaveAndSwitchToType(SphereType type) {
    if (type == SphereType::None) return;
    // Save writes the current sphere, so it has to come before the switch replaces it.
    if (SaveLoadController) SaveLoadController->Save();
    SwitchToType(type);
}

void SphereSwitcher::ClearAndSwitchToType(SphereType type) {
    if (type == SphereType::None) return;
    // Clears the entry of the level being left, not of the one being entered, unless both are the
    // same.
    if (SaveLoadController) SaveLoadController->ResetSave();
    SwitchToType(type);
}

// Restarts in place without going through show, so the current sphere and type stay as they are.
void SphereSwitcher::ResetCurrentSphere() {
    if (!CurrentSphere || CurrentSphereType == SphereType::None) return;
    // Taken once at the top, so the event, the scramble and the tutorial start below all follow
    // the same answer.
    const bool pending = TutorialPending(CurrentSphereType);
    const int level = LevelIndex(CurrentSphereType);
    // Sent before the reset, while the sphere still holds the time and moves of the attempt being
    // given up.
    Analytics::CustomEvent("sphereRestart", {{"sphere", level},
                                             {"proMode", GamePrefs::ProModeOn()},
                                             {"tutorial", pending ? 1 : 0},
                                             {"time", CurrentSphere->TimeElapsed},
                                             {"moves", CurrentSphere->Rotations}});
    for (engine::GameObject* o : HideWhileScrambling)
        if (o) o->SetActive(false);
    CurrentSphere->Reset();
    if (CameraBehaviour) CameraBehaviour->Reset();
    // A pending tutorial plays on a fixed arrangement, so it is never scrambled here.
    if (GameAnimator) GameAnimator->Reset(!pending && Scramble);
    WinSound::IStop();
    // Without this, entering the level again later could bring back the attempt just given up.
    if (SaveLoadController) SaveLoadController->ResetSave();
    if (StatisticsController::I) StatisticsController::I->Reset();
    ShowVideoAd();
    stopRunningTutorial();
    if (pending) {
        // The reset took the tutorial's arrangement away; Load puts it back before the tutorial
        // starts on it.
        if (SaveLoadController) SaveLoadController->Load(CurrentSphereType);
        startTutorial();
    } else if (StatisticsController::I) {
        StatisticsController::I->SendNewPlayer(level);
    }
    GamePrefs::SetPlaysessionStartTime(realNow());
}

void SphereSwitcher::RetryInProMode() {
    // Toggled first, so the restart and the event it sends already read the new setting.
    if (UIProModeToggle) UIProModeToggle->ToggleProMode(true);
    ResetCurrentSphere();
}

void SphereSwitcher::endPlaySession(const char* eventName) {
    const float now = realNow();
    const float start = GamePrefs::PlaysessionStartTime();
    // SwitchToType reports this value as solvedLastSphere, so a level left through here counts as
    // not solved.
    GamePrefs::SetBeatPreviousSphere(false);
    GamePrefs::SetPlaysessionTime(now - start);
    Analytics::CustomEvent(eventName, {{"sphere", LevelIndex(CurrentSphereType)},
                                       {"proMode", GamePrefs::ProModeOn()},
                                       {"time", CurrentSphere ? CurrentSphere->TimeElapsed : 0.0f},
                                       {"moves", CurrentSphere ? CurrentSphere->Rotations : 0},
                                       {"sessionTime", now},
                                       {"playSessionTime", now - start}});
}

// leaveLevel clears the current sphere and type, so the exit event and the save both have to come
// before it.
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
    // Comes after the animator's reset because it takes the animator's sphere away. It also sets
    // the type to None, which turns later quit, focus and SaveAndStop calls into no-ops.
    HideAllSpheres();
    if (Ads::I) Ads::I->HideBanner();
}

void SphereSwitcher::OnApplicationQuit() {
    // Sends the event only; the game itself is written by SaveLoadController's own quit handler.
    if (CurrentSphereType != SphereType::None) endPlaySession("exitFromGame");
}

// Opens the pause menu when the app loses focus in play, unless a pause menu that stays, the help
// or the statistics are already up.
void SphereSwitcher::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || CurrentSphereType == SphereType::None) return;
    // A pause menu on its way out would leave the game running in the background.
    const bool pauseMenuStays = GateFlags::Paused && !(PauseController && PauseController->Resuming());
    if (pauseMenuStays || GateFlags::HelpActive) return;
    if (GameAnimator && GameAnimator->StatisticsShown()) return;
    if (PauseController) PauseController->Pause();
}

// Unlike SaveAndStop, this neither saves the game nor sends an exit event.
void SphereSwitcher::ReturnToMenu() {
    if (StatisticsController::I) StatisticsController::I->CancelDisplay();
    leaveLevel();
    if (UIMainMenu) UIMainMenu->ReturnToMenu();
}

void SphereSwitcher::Continue() {
    if (CurrentSphereType == SphereType::TwoColors) {
        // Any value but 1 leads straight on to the four-colour level; with 1 the player goes back
        // to the menu, as after the other levels.
        if (GamePrefs::Regular(0) != 1) {
            SwitchToType(SphereType::FourColors);
        } else {
            ReturnToMenu();
            if (UIRateWindow::I) UIRateWindow::I->LevelCompleted();
        }
        return;
    }
    // Kept in a local because ReturnToMenu sets the type to None, and the check after it needs the
    // level just played.
    const int level = LevelIndex(CurrentSphereType);
    ReturnToMenu();
    if (level >= 0 && GamePrefs::Regular(level) == 1 && UIRateWindow::I) UIRateWindow::I->LevelCompleted();
}

void SphereSwitcher::ShowVideoAd() {
    if (!Ads::I) return;
    // The type is checked first, so None never reaches the preferences. ShowBanner uses the same
    // condition.
    if (Levels::ContainsType(static_cast<int>(CurrentSphereType)) && GamePrefs::Tutorial(LevelIndex(CurrentSphereType)) == 1)
        Ads::I->ShowVideo();
}

// A banner may still be up from the level before, so a failed condition hides it instead of just
// not showing one.
void SphereSwitcher::ShowBanner() {
    if (!Ads::I) return;
    if (Levels::ContainsType(static_cast<int>(CurrentSphereType)) && GamePrefs::Tutorial(LevelIndex(CurrentSphereType)) == 1)
        Ads::I->ShowBanner();
    else
        Ads::I->HideBanner();
}

void SphereSwitcher::SimulateWin() {
    if (CurrentSphere) CurrentSphere->SimulateWin();
}

// While there is no current sphere, only the type field gives an answer; the others return false
// and leave out untouched.
bool SphereSwitcher::InspectField(std::string_view field, std::string& out) const {
    if (field == "type") out = engine::InspectFormat::Of(static_cast<int>(CurrentSphereType));
    else if (field == "state" && CurrentSphere) out = CurrentSphere->Save().ToJson();
    else if (field == "rotations" && CurrentSphere) out = engine::InspectFormat::Of(static_cast<int>(CurrentSphere->Rotations));
    else if (field == "time" && CurrentSphere) out = engine::InspectFormat::Of(CurrentSphere->TimeElapsed);
    else if (field == "record" && CurrentSphere) out = CurrentSphere->Record.ToJson();
    else if (field == "scramble" && CurrentSphere) {
        // The turns the start animation made, as [[ring, quarter turns], ...].
        out = "[";
        // out already holds the opening bracket, so a size above 1 means a pair has been written
        // and a comma is due: moves (0, 1) and (2, -1) give [[0,1],[2,-1]].
        for (const SolveRecord::Move& m : CurrentSphere->ScrambleLog)
            out += (out.size() > 1 ? ",[" : "[") + std::to_string(m.Ring) + "," + std::to_string(m.QuarterTurns) + "]";
        out += "]";
    }
    else return false;
    return true;
}
