/*
 * Counts completed levels in the stored preferences and decides from that count when the rating
 * window and the rate button show.
 */
#include "ui/UIRateWindow.h"

#include "platform/engine/scene/GameObject.h"
#include "ui/GamePrefs.h"

void UIRateWindow::Awake() {
    I = this;
    ReadCounters();
}

void UIRateWindow::ReadCounters() { showButton(GamePrefs::LevelsCompleted() > 0 && GamePrefs::Rated() == 0); }

void UIRateWindow::Show() {
    if (RateMeWindow) RateMeWindow->SetActive(true);
}

void UIRateWindow::OnRate() { showButton(false); }

void UIRateWindow::LevelCompleted() {
    // Once the player has rated, counting stops too, so the stored count stays where it was.
    if (GamePrefs::Rated() == 1) return;
    const int32_t n = GamePrefs::LevelsCompleted() + 1;
    GamePrefs::SetLevelsCompleted(n);
    if (!I) return;
    if (n <= 5 && n % 2 == 1) I->Show();
    I->showButton(n > 0);
}

void UIRateWindow::showButton(bool shown) {
    if (RateMeButton) RateMeButton->SetActive(shown);
}
