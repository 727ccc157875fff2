#pragma once
// Start arrangements written as moves: the saved-state text of the arrangement that a
// list of moves reaches from the solved sphere, exactly as the game saves and loads it.
#include <cstdint>
#include <string>
#include <vector>

#include "content/SphereDesign.h"

namespace content {

struct SphereMove {
    int32_t GroupID = 0;
    int QuarterTurns = 1;  // any sign; the ring's angle grows by 90 degrees per quarter turn
};

// Builds the sphere in a scratch scene of its own, so it can run while another scene
// is loading. A move naming no ring of the sphere is skipped.
std::string ArrangementJson(LevelType kind, const std::vector<SphereMove>& moves);

} // namespace content
