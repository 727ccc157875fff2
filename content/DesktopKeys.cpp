#include "content/DesktopKeys.h"

#include "core/Sphere.h"
#include "platform/engine/input/Input.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "ui/UIMainMenu.h"
#include "ui/UISettings.h"

namespace content {

void DesktopKeys::Undo(SphereSwitcher* sw) {
    if (!sw || !sw->CurrentSphere || PauseController::Paused || UIMainMenu::InMenu) return;
    if (sw->CurrentSphere->CanRevert()) sw->CurrentSphere->Revert();
}

void DesktopKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::U) || Input::GetKeyDown(KeyCode::Z) || Input::GetKeyDown(KeyCode::Backspace)) Undo(switcher);
    if (Input::GetKeyDown(KeyCode::Escape) && pause && switcher && switcher->CurrentSphere && !UIMainMenu::InMenu) {
        bool answered = false;
        for (UISettings* p : popUps)
            if (p && p->IsOpen()) {
                p->Close();
                answered = true;
            }
        if (answered) pause->CancelRestart();
        else if (!PauseController::Paused) pause->Pause();
        else pause->Unpause();
    }
    if (DeveloperKeys && Input::GetKeyDown(KeyCode::F12) && switcher) switcher->SimulateWin();
}

} // namespace content
