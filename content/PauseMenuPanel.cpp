/*
 * Builds the whole pause menu in one call and wires it to the PauseController on its root. Button
 * callbacks call that controller, except for the main menu button, which runs the caller's
 * onLeave. The controller in turn receives the veil, the opening tween, the level buttons and the
 * confirmations it works with, and the same controls are returned for the caller.
 */
#include "content/PauseMenuPanel.h"

#include <string>

#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "session/PauseController.h"
#include "ui/UIBackButton.h"
#include "ui/UISettings.h"

using engine::Color;
using engine::GameObject;
using engine::Icon;

namespace content {

BuiltPauseMenu BuildPauseMenuPanel(WidgetFactory& ui, GameObject* canvas, std::function<void()> onLeave) {
    BuiltPauseMenu p;
    p.root = ui.FullScreen("Pause", canvas);
    p.pause = p.root->AddComponent<PauseController>();
    // The callbacks copy this pointer and do not refer to p, a local that is gone once the
    // function returns.
    PauseController* pause = p.pause;

    // The veil softens the stopped view and takes the taps meant for it.
    auto* veil = ui.Shade("Veil", p.root, Color(0.07f, 0.09f, 0.13f, 0.72f));
    // Starts switched off; the controller gets it as its CameraEffect.
    veil->setEnabled(false);
    pause->CameraEffect = veil;

    // Offsets inside the panel count from its centre, so its 840 units run from 420 down to -420.
    GameObject* panel = ui.Object("Pause Panel", p.root, {0.5f, 0.5f}, {0, 0}, {640, 840});
    // Opaque: the pause menu opens over a win, whose texts must not show through.
    WidgetFactory::Raise(panel, Palette::CardFace());
    pause->Tweens.push_back(ui.Opening(panel));

    ui.Label("Paused Title", panel, {0.5f, 0.5f}, {0, 340}, {560, 80}, WidgetValues::TitleFont, Palette::Gold(), true, "Paused");
    p.resume = ui.TextButton("Resume Button", panel, {0.5f, 0.5f}, {0, 220}, 520, "Resume", Icon::Play, Palette::Accent(),
                             [pause] { pause->Unpause(); });
    // Ties the back key to Resume.
    p.resume->gameObject().AddComponent<UIBackButton>();
    p.restart = ui.TextButton("Restart Button", panel, {0.5f, 0.5f}, {0, 100}, 520, "Restart", Icon::Undo,
                              Palette::ButtonFace(), [pause] { pause->Restart(); });
    ui.Label("Levels Title", panel, {0.5f, 0.5f}, {0, -5}, {560, 50}, WidgetValues::BodyFont, Palette::Dim(), false, "Spheres");
    for (int i = 0; i < Levels::Count; ++i) {
        const std::string n = "Pause Level " + std::to_string(i + 1);
        // Centres the row of buttons: with Last at 2, for example, they stand at -190, 0 and 190.
        // The step of 190 leaves 30 units between buttons 160 wide.
        GameObject* bg = ui.Object(n, panel, {0.5f, 0.5f}, {190.0f * (static_cast<float>(i) - static_cast<float>(Levels::Last) * 0.5f), -130}, {160, 160});
        auto* bgImage = bg->AddComponent<engine::Image>();
        // The plate is 16 units smaller than the background, which shows as an 8-unit border round
        // it.
        auto* inner = ui.Picture(n + " Plate", bg, {0.5f, 0.5f}, {0, 0}, {144, 144}, Icon::None, Color(0.12f, 0.15f, 0.21f, 1));
        auto* sprite = ui.Picture(n + " Sprite", &inner->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100}, Icon::Circle,
                                  Color(1, 1, 1, 1));
        ui.Label(n + " Number", &sprite->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 70}, 44, Color(0.1f, 0.12f, 0.17f, 1), true,
                 std::to_string(i + 1));
        auto* b = bg->AddComponent<engine::Button>();
        // The index is captured by value, since the loop variable is gone when the button is
        // pressed.
        b->onClick.AddListener([pause, i] { pause->PlayLevelAt(i); });
        // The three lists are filled by index, not appended to, so they must have room for
        // Levels::Count entries, in the order of PlayLevelAt's index.
        pause->LevelButtonBGs[static_cast<size_t>(i)] = bgImage;
        pause->LevelButtonSprites[static_cast<size_t>(i)] = sprite;
        pause->LevelButtons[static_cast<size_t>(i)] = b;
    }
    p.toMenu = ui.TextButton("Menu Button", panel, {0.5f, 0.5f}, {0, -310}, 520, "Main menu", Icon::Menu,
                             Palette::ButtonFace(), std::move(onLeave));

    // Play takes no level, so the controller must already know which one was picked when the skip
    // or switch question is confirmed. Only the restart question has an action of its own for the
    // refusal.
    p.skipPopUp = ui.PopUp("Skip PopUp", p.root, PauseMenuTexts::Skip, "Play", "Cancel", [pause] { pause->Play(); });
    p.restartPopUp = ui.PopUp("Restart PopUp", p.root, PauseMenuTexts::Restart, "Yes", "No",
                              [pause] { pause->ConfirmRestart(); }, [pause] { pause->CancelRestart(); });
    p.switchPopUp = ui.PopUp("Switch PopUp", p.root, PauseMenuTexts::Switch, "Switch", "Cancel", [pause] { pause->Play(); });
    pause->SkipPopUp = p.skipPopUp;
    pause->RestartPopUp = p.restartPopUp;
    pause->SwitchPopUp = p.switchPopUp;
    // Left inactive once all is wired; the menu stays hidden until its root is activated.
    p.root->SetActive(false);
    return p;
}

} // namespace content
