/*
 * Decides whether an ad may be shown. FromJson turns one catalogue entry into a Creative, checking
 * types and the icon name as it reads, then hands the filled object to Problem, which checks
 * lengths, characters and the link. Problem reports the first fault it meets, as a phrase that
 * fits into a longer message. IsWebLink narrows what UrlOpener allows down to http and https.
 */
#include "platform/ads/Creative.h"

#include <array>
#include <cctype>

#include "platform/services/UrlOpener.h"

namespace ads {
namespace {

// FromJson matches names against this list, so an icon left out of it is refused even if the
// engine has it.
constexpr std::array AllIcons = {
    engine::Icon::None,  engine::Icon::Circle,     engine::Icon::Ring,     engine::Icon::Play,
    engine::Icon::Pause, engine::Icon::Undo,       engine::Icon::Close,    engine::Icon::Check,
    engine::Icon::Star,  engine::Icon::Back,       engine::Icon::Next,     engine::Icon::Statistics,
    engine::Icon::Share, engine::Icon::Sound,      engine::Icon::Music,    engine::Icon::Settings,
    engine::Icon::Menu,  engine::Icon::SoundOff,
};

// Only the text is folded, so the prefix has to be given in lower case. The cast keeps bytes above
// 0x7f from reaching tolower as negative values, which is undefined.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Bytes from 0x80 up pass, so UTF-8 letters are kept, while tabs and line breaks count as control
// characters.
bool hasControl(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

bool IsWebLink(const std::string& link) {
    return (startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://")) &&
           engine::UrlOpener::IsAllowed(link);
}

std::string Creative::Problem() const {
    if (Headline.empty()) return "it has no headline";
    if (Headline.size() > MaxHeadline) return "its headline is longer than " + std::to_string(MaxHeadline) + " bytes";
    if (Text.size() > MaxText) return "its text is longer than " + std::to_string(MaxText) + " bytes";
    if (hasControl(Headline) || hasControl(Text)) return "its texts hold control characters";
    if (Link.size() > MaxLink) return "its link is longer than " + std::to_string(MaxLink) + " bytes";
    if (!Link.empty() && !IsWebLink(Link)) return "its link is not an http or https address";
    return {};
}

std::optional<Creative> Creative::FromJson(const engine::Json& entry, std::string& problem) {
    if (!entry.is_object()) {
        problem = "it is not an object";
        return std::nullopt;
    }
    Creative c;
    if (!engine::ReadString(entry, "headline", c.Headline)) {
        problem = "it has no headline";
        return std::nullopt;
    }
    if (entry.contains("text") && !engine::ReadString(entry, "text", c.Text)) {
        problem = "its text is not a string";
        return std::nullopt;
    }
    if (entry.contains("image")) {
        problem = "it asks for a bitmap image; ads draw one of the game's icons";
        return std::nullopt;
    }
    std::string icon;
    if (!engine::ReadString(entry, "icon", icon)) {
        problem = "it names no icon";
        return std::nullopt;
    }
    bool known = false;
    for (engine::Icon i : AllIcons) {
        if (engine::IconName(i) == icon) {
            c.Icon = i;
            known = true;
        }
    }
    if (!known) {
        problem = "its icon is not one the game can draw";
        return std::nullopt;
    }
    // Stricter than Problem, which lets an empty link through for the house ads: an entry read
    // from JSON has to lead somewhere.
    if (!engine::ReadString(entry, "link", c.Link) || c.Link.empty()) {
        problem = "it has no link";
        return std::nullopt;
    }
    problem = c.Problem();
    if (!problem.empty()) return std::nullopt;
    return c;
}

} // namespace ads
