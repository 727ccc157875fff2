#pragma once
// One ad: what the banner strip and the interstitial panel show.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/engine/widgets/Icon.h"
#include "platform/services/Json.h"

namespace ads {

struct Creative {
    static constexpr std::size_t MaxHeadline = 60;  // bytes of UTF-8
    static constexpr std::size_t MaxText = 140;
    static constexpr std::size_t MaxLink = 512;

    std::string Headline;
    std::string Text;
    engine::Icon Icon = engine::Icon::Star;
    std::string Link;  // empty: nothing to open (house ads point at the game itself)

    // What a creative must be before a player sees it; empty when it is fine.
    std::string Problem() const;

    // Reads {"headline", "text", "icon", "link"}; the icon is a drawn icon's name. Sets
    // `problem` and answers nothing when the entry is not a usable creative.
    static std::optional<Creative> FromJson(const engine::Json& entry, std::string& problem);
};

// Only web links leave the game from an ad.
bool IsWebLink(const std::string& link);

} // namespace ads
