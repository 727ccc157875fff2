/*
 * Looks the link up at each press instead of storing it, its own URL first and the settings'
 * second, and only logs when neither gives one.
 */
#include "ui/UIOpenURL.h"

#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"

std::string UIOpenURL::Link() const {
    if (!URL.empty() || LinkName.empty()) return URL;
    return engine::Settings::Current().UrlButtonLink(LinkName);
}

void UIOpenURL::Open() {
    const std::string link = Link();
    if (link.empty()) {
        engine::Log::Info("No link is set for the \"" + (LinkName.empty() ? name() : LinkName) + "\" button.");
        return;
    }
    engine::UrlOpener::OpenURL(link);
}
