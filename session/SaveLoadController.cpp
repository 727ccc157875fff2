/*
 * Writes the current sphere's state and solve record to the preferences, under its type, and reads
 * them back when a level starts. Saving and clearing act on the switcher's current sphere, so they
 * have to run before it moves to another one. Loading has to run after the move, since it refuses
 * any type but the current one.
 */
#include "session/SaveLoadController.h"

#include <string>

#include "core/Sphere.h"
#include "core/SphereEvents.h"
#include "core/SphereState.h"
#include "platform/services/Log.h"
#include "ui/GamePrefs.h"

using Type = SphereSwitcher::SphereType;

void SaveLoadController::Awake() { SphereEvents::MoveCompleted.AddListener([this] { Save(); }, this); }

// The listener captures this, so it must be gone before the object is.
void SaveLoadController::OnDestroy() { SphereEvents::MoveCompleted.RemoveListeners(this); }

void SaveLoadController::Save() {
    if (!SphereSwitcher) return;
    const Type type = SphereSwitcher->CurrentSphereType;
    Sphere* sphere = SphereSwitcher->CurrentSphere;
    // Returning here leaves an earlier save as it was; it does not clear it.
    if (type == Type::None || !sphere || sphere->SphereGotAssembled() || sphere->Animating) return;
    if (SphereSwitcher::TutorialPending(type)) return;
    GamePrefs::SetSavedSphere(static_cast<int>(type), sphere->Save().ToJson());
    GamePrefs::SetSolveRecord(static_cast<int>(type), sphere->Record.ToJson());
}

// Both entries are overwritten together, so a record does not outlive the game it belongs to.
void SaveLoadController::ResetSave() {
    if (!SphereSwitcher || SphereSwitcher->CurrentSphereType == Type::None) return;
    GamePrefs::SetSavedSphere(static_cast<int>(SphereSwitcher->CurrentSphereType), "");
    GamePrefs::SetSolveRecord(static_cast<int>(SphereSwitcher->CurrentSphereType), "");
}

bool SaveLoadController::Load(Type sphereType) {
    if (!SphereSwitcher || sphereType == Type::None || sphereType != SphereSwitcher->CurrentSphereType) return false;
    Sphere* sphere = SphereSwitcher->CurrentSphere;
    if (!sphere) return false;
    std::string text;
    bool savedGame = false;
    if (SphereSwitcher::TutorialPending(sphereType)) {
        // If the sphere has no arrangement of its own, text stays empty and the saved game is
        // tried instead.
        Sphere* own = SphereSwitcher->SphereOf(sphereType);
        if (own) text = own->TutorialState;
    }
    if (text.empty()) {
        text = GamePrefs::SavedSphere(static_cast<int>(sphereType));
        savedGame = true;
    }
    if (text.empty()) return false;
    SphereState state;
    std::string error;
    // The sphere is touched only if the text parses; error then tells which of the two steps
    // refused it and why.
    if (!SphereState::FromJson(text, state, &error) || !sphere->Load(state, &error)) {
        engine::Log::Error("The saved game of sphere " + std::to_string(static_cast<int>(sphereType)) +
                           " could not be loaded: " + error);
        return false;
    }
    // The game goes on with its moves so far; a record that is missing or unreadable (an
    // older version saved the game) leaves a solve that counts on this device only.
    sphere->Record.Clear();
    // A tutorial arrangement has no stored record, so it starts with the cleared one.
    if (savedGame) {
        SolveRecord record;
        if (SolveRecord::FromJson(GamePrefs::SolveRecord(static_cast<int>(sphereType)), record)) sphere->Record = std::move(record);
    }
    return true;
}
