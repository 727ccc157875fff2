/*
 * Polls the keys each frame and acts on the switcher's current sphere; the play display's undo
 * button calls the same Undo, so key and button obey the same gates.
 */
#include "content/DesktopKeys.h"

#include "core/Sphere.h"
#include "platform/engine/input/Input.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "ui/UIMainMenu.h"

namespace content {

void DesktopKeys::Undo(SphereSwitcher* sw) {
    // Without a sphere in play, while paused or in the menu, nothing is undone.
    if (!sw || !sw->CurrentSphere || GateFlags::Paused || GateFlags::InMenu) return;
    if (sw->CurrentSphere->CanRevert()) sw->CurrentSphere->Revert();
}

void DesktopKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::U) || Input::GetKeyDown(KeyCode::Z) || Input::GetKeyDown(KeyCode::Backspace)) Undo(switcher);
    if (DeveloperKeys && Input::GetKeyDown(KeyCode::F12) && switcher) switcher->SimulateWin();
}

} // namespace content
