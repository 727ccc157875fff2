#pragma once
#include "session/PauseController.h"
#include "session/Tutorial.h"
#include "ui/UIHelpButton.h"
#include "ui/UIMainMenu.h"

namespace testsupport {

// Puts every static gate flag back to "playing, no tutorial".
inline void ResetGateFlags() {
    PauseController::Paused = false;
    UIMainMenu::InMenu = false;
    UIHelpButton::HelpActive = false;
    Tutorial::Playing = false;
    Tutorial::SphereControlsEnabled = false;
    Tutorial::CameraControlsEnabled = false;
    Tutorial::OverrideWrongSwipes = false;
    Tutorial::CurrentTutorial = nullptr;
}

} // namespace testsupport
