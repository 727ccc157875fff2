/*
 * Runs a whole game on one sphere: a reset, a coroutine that scrambles it, play with undo, and the
 * win effects. NewGame first stops whatever the last game left running, then starts the scramble.
 * Update handles the keys and the two texts, while FixedUpdate looks for the solved state. A reset
 * sphere is itself solved, so scrambling_ keeps the win check off during the scramble, and solved_
 * keeps it from firing twice.
 */
#include "session/QuickPlay.h"

#include <cmath>
#include <cstdio>

#include "core/Sphere.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/Tweens.h"
#include "platform/services/Log.h"
#include "session/CameraBehaviour.h"
#include "ui/UIMainMenu.h"

namespace {
// The bloom fade works through a callback, not on a target object, so this id is how NewGame finds
// and stops it.
constexpr const char* BloomTweenId = "QuickPlayBloom";
}

void QuickPlay::Awake() {
    // Frame pacing for play: no vertical sync, nothing queued, 200 frames a second.
    engine::QualitySettings::setVSyncCount(0);
    engine::QualitySettings::setMaxQueuedFrames(0);
    engine::Application::setTargetFrameRate(200);
}

void QuickPlay::Start() {
    // No menu yet: the sphere is what the game opens on.
    UIMainMenu::InMenu = false;
    NewGame();
}

// May be called in mid-scramble or during the win effects, so each step here first stops what is
// in flight and then puts the state back.
void QuickPlay::NewGame() {
    if (!sphere) return;
    // A scramble still under way would go on turning the sphere alongside the new one.
    if (routine_) StopCoroutine(routine_);
    // Killed before the intensity is zeroed below, or the fade's next step would brighten the
    // bloom again.
    engine::Tweens::Kill(BloomTweenId);
    solved_ = false;
    sphere->Reset();
    // A win, or a scramble cut short, leaves this set, and with ScrambleTurns at 0 nothing further
    // down would clear it.
    sphere->Animating = false;
    if (cameraBehaviour) {
        cameraBehaviour->Reset();
        if (cameraBehaviour->Bloom) cameraBehaviour->Bloom->intensity = 0.0f;
    }
    if (LightFX) {
        engine::Tweens::KillTarget(&LightFX->transform());
        LightFX->transform().setLocalScale(engine::Vector3::one());
        LightFX->SetActive(false);
    }
    if (WinSource) WinSource->Stop();
    // toggle flips the panel, so without the isOpen check a new game would open a closed one.
    if (SolvedPanel && SolvedPanel->isOpen()) SolvedPanel->toggle();
    if (ScrambleTurns > 0) routine_ = StartCoroutine(scramble());
}

// Starts one turn per RandomRotationDuration, so 20 turns of 0.1 seconds would take about two
// seconds.
engine::Routine QuickPlay::scramble() {
    scrambling_ = true;
    sphere->Animating = true;
    if (cameraBehaviour) cameraBehaviour->StartAnimation();
    for (int i = 0; i < ScrambleTurns; ++i) {
        sphere->RotateRandomGroup();
        co_await engine::WaitForSeconds{sphere->RandomRotationDuration};
    }
    // The timed waits do not prove that the last turn has ended, and a turn still moving could add
    // to the counters cleared below.
    co_await engine::WaitUntil{[this] { return sphere->randomRotatingGroup == nullptr; }};
    // The scramble is not play: no moves, no time.
    sphere->Rotations = 0;
    sphere->TimeElapsed = 0.0f;
    sphere->revertStates.clear();
    sphere->Animating = false;
    if (cameraBehaviour) cameraBehaviour->StopAnimation();
    // Cleared last, so the win check starts only when the counters and the undo list are ready for
    // play.
    scrambling_ = false;
}

void QuickPlay::Undo() {
    if (sphere && !solved_ && sphere->CanRevert()) sphere->Revert();
}

// Rounds down to whole seconds: 125.9 becomes 125, then 125 / 60 = 2 and 125 % 60 = 5, giving
// 02:05. Negative input counts as 0, and minutes run on past an hour, so 3600 gives 60:00.
std::string QuickPlay::FormatTime(float seconds) {
    int s = static_cast<int>(std::floor(std::max(0.0f, seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

void QuickPlay::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::U) || Input::GetKeyDown(KeyCode::Z) || Input::GetKeyDown(KeyCode::Backspace)) Undo();
    if (Input::GetKeyDown(KeyCode::Space)) NewGame();
    if (!sphere) return;
    if (TimeText) TimeText->text = FormatTime(sphere->TimeElapsed);
    if (MovesText) MovesText->text = std::to_string(sphere->Rotations) + (sphere->Rotations == 1 ? " move" : " moves");
}

void QuickPlay::FixedUpdate() {
    if (!sphere || solved_ || scrambling_ || !sphere->SphereGotAssembled()) return;
    // Holds until NewGame, so the effects below start once per game although this method runs on
    // every physics step.
    solved_ = true;
    sphere->Animating = true;
    engine::Log::Info("Sphere solved in " + std::to_string(sphere->Rotations) + (sphere->Rotations == 1 ? " move" : " moves") + " and " +
                      FormatTime(sphere->TimeElapsed) + ": " + sphere->Save().ToJson());
    if (WinSource) WinSource->Play();
    if (SolvedPanel && !SolvedPanel->isOpen()) SolvedPanel->toggle();
    if (LightFX) {
        LightFX->SetActive(true);
        engine::Tweens::PunchScale(LightFX->transform(), engine::Vector3::one(), 4.0f, 0, 0.0f);
    }
    if (cameraBehaviour && cameraBehaviour->Bloom) {
        engine::BloomSettings* bloom = cameraBehaviour->Bloom;
        bloom->enabled = true;
        // The lambda keeps the raw settings pointer, so the bloom settings must outlive the fade
        // or the fade must be killed first.
        engine::Tweens::Float(0.0f, 1.0f, 2.0f, [bloom](float v) { bloom->intensity = v; }).SetId(BloomTweenId);
    }
}

// Returns false and leaves out untouched for an unknown name, and for state and rotations while
// there is no sphere.
bool QuickPlay::InspectField(std::string_view field, std::string& out) const {
    if (field == "scrambling") out = engine::InspectFormat::Of(scrambling_);
    else if (field == "solved") out = engine::InspectFormat::Of(solved_);
    else if (field == "state" && sphere) out = sphere->Save().ToJson();
    else if (field == "rotations" && sphere) out = engine::InspectFormat::Of(static_cast<int>(sphere->Rotations));
    else return false;
    return true;
}
