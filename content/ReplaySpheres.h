#pragma once
// The game's own spheres for the leaderboard's replay of solve records.
#include "core/ReplaySphere.h"

namespace content {

ReplaySphereFactory ReplaySpheres();

} // namespace content
