#pragma once
// The ads shipped with the game: each one points the player at something the game itself
// offers, so a player without a network still sees ads that make sense.
#include <vector>

#include "platform/ads/Creative.h"

namespace ads {

const std::vector<Creative>& HouseCatalogue();

} // namespace ads
