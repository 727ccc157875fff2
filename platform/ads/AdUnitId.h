#pragma once
// An ad-unit identifier: a publisher part, a slash and a slot part, e.g. "house/banner".
// The publisher "house" is the game's own catalogue; any other publisher is looked up in
// the remote catalogue an operator configures.
#include <optional>
#include <string>

namespace ads {

struct AdUnitId {
    static constexpr const char* HousePublisher = "house";

    std::string Publisher;
    std::string Slot;

    bool IsHouse() const { return Publisher == HousePublisher; }
    std::string ToString() const { return Publisher + "/" + Slot; }

    // Both parts non-empty, letters, digits and "-_." only, at most 64 characters each.
    static std::optional<AdUnitId> Parse(const std::string& text);
};

} // namespace ads
