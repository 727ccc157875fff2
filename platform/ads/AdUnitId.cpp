/*
 * Splits an ad-unit text at its first slash and accepts it only if both parts pass the same check.
 */
#include "platform/ads/AdUnitId.h"

#include <cctype>

namespace ads {
namespace {

bool usablePart(const std::string& part) {
    if (part.empty() || part.size() > 64) return false;
    // std::isalnum needs a non-negative value, hence unsigned char.
    for (unsigned char c : part)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

} // namespace

std::optional<AdUnitId> AdUnitId::Parse(const std::string& text) {
    // "a/b/c" gives the slot "b/c", which is refused for its slash.
    auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    AdUnitId id{text.substr(0, slash), text.substr(slash + 1)};
    if (!usablePart(id.Publisher) || !usablePart(id.Slot)) return std::nullopt;
    return id;
}

} // namespace ads
