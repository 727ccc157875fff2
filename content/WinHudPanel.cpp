/*
 * Builds the win widgets under the HUD object in a single pass: each is created, handed to Opening
 * and finally switched off, and the caller gets back raw pointers for showing the ones it needs.
 */
#include "content/WinHudPanel.h"

#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

namespace content {

BuiltWinHud BuildWinHudPanel(WidgetFactory& ui, engine::GameObject* hud, WinHudActions a) {
    BuiltWinHud w;
    auto* c = ui.PlatedLabel("Congratulations", hud, {0.5f, 1}, {0, -250}, {600, 90}, 52, Palette::Gold(),
                             WinHudTexts::Congratulations);
    w.congratulations = &c->gameObject();
    ui.Opening(w.congratulations, true);
    // No wording is passed, since the announcement differs from level to level; the caller sets it
    // through the returned pointer.
    w.unlockLabel = ui.PlatedLabel("UnlockLabel", hud, {0.5f, 0}, {0, 330}, {600, 70}, WidgetValues::BodyFont, Palette::Text());
    ui.Opening(&w.unlockLabel->gameObject(), true);
    w.continueButton = ui.TextButton("Continue Button", hud, {0.5f, 0}, {0, 210}, 420, "Continue", engine::Icon::Next,
                                     Palette::Accent(), std::move(a.onContinue));
    ui.Opening(&w.continueButton->gameObject(), true);
    // Has the same anchor, offset and 420 width as the continue button, so the two cover each
    // other exactly if both are shown.
    w.retryButton = ui.TextButton("Retry Button", hud, {0.5f, 0}, {0, 210}, 420, "Pro mode", engine::Icon::Undo,
                                  Palette::Accent(), std::move(a.onRetry));
    ui.Opening(&w.retryButton->gameObject(), true);
    w.shareButton = ui.RoundButton("Share Button", hud, {1, 0}, {-90, 110}, engine::Icon::Share, std::move(a.onShare));
    ui.Opening(&w.shareButton->gameObject(), true);
    for (engine::GameObject* o : {w.congratulations, &w.unlockLabel->gameObject(), &w.continueButton->gameObject(),
                                  &w.retryButton->gameObject(), &w.shareButton->gameObject()})
        o->SetActive(false);
    return w;
}

} // namespace content
