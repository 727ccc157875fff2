#pragma once
#include "core/GateFlags.h"
#include "session/Tutorial.h"

namespace testsupport {

// Puts every static gate flag back to "playing, no tutorial".
inline void ResetGateFlags() {
    GateFlags::Paused = false;
    GateFlags::InMenu = false;
    GateFlags::HelpActive = false;
    GateFlags::TutorialPlaying = false;
    GateFlags::SphereControlsEnabled = false;
    GateFlags::CameraControlsEnabled = false;
    GateFlags::CurrentTutorial = nullptr;
    Tutorial::OverrideWrongSwipes = false;
}

} // namespace testsupport
