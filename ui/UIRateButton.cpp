/*
 * Opens the store's rating page and, unless the opening fails, stores that the player has rated
 * and then has the rate window, if there is one, hide its button.
 */
#include "ui/UIRateButton.h"

#include <string>

#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "ui/GamePrefs.h"
#include "ui/UIRateWindow.h"

void UIRateButton::Rate() {
    const std::string link = engine::Settings::Current().StoreRatingLink();
    if (link.empty()) {
        engine::Log::Info("No store rating link is set; the rating is recorded without opening the store.");
    } else if (!engine::UrlOpener::OpenURL(link)) {
        // The player never reached the store: keep offering it.
        return;
    }
    GamePrefs::SetRated(true);
    if (UIRateWindow::I) UIRateWindow::I->OnRate();
}
