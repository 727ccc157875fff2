#include "content/HudPanel.h"

#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UIBackButton.h"
#include "ui/UILockedLook.h"

namespace content {

BuiltHud BuildHudPanel(WidgetFactory& ui, engine::GameObject* canvas, std::function<void()> onPause,
                       std::function<void()> onUndo) {
    BuiltHud h;
    h.root = ui.FullScreen("HUD", canvas);
    h.timeText = ui.Label("TimeText", h.root, {0.5f, 1}, {0, -90}, {380, 80}, 56, Palette::Text(), true, "00:00");
    h.movesText = ui.Label("ProMovesText", h.root, {0.5f, 1}, {0, -152}, {380, 44}, 30, Palette::Dim(), false, "Moves: 0");
    // The corners: pause where a thumb rarely lands by mistake, undo within easy reach.
    h.pauseButton = ui.RoundButton("Pause Button", h.root, {0, 1}, {90, -90}, engine::Icon::Pause, std::move(onPause));
    // The back key during play pauses; the screens over the play display take it first.
    h.pauseButton->gameObject().AddComponent<UIBackButton>();
    h.undoButton = ui.RoundButton("Undo Button", h.root, {0, 0}, {90, 110}, engine::Icon::Undo, std::move(onUndo));
    for (engine::Button* b : {h.pauseButton, h.undoButton}) {
        auto* look = b->gameObject().AddComponent<UILockedLook>();
        look->Icon = b->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
        look->LockedAlpha = HudValues::LockedIconAlpha;
    }
    h.timeText->gameObject().SetActive(false);
    h.movesText->gameObject().SetActive(false);
    h.root->SetActive(false);
    return h;
}

} // namespace content
