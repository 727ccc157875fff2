#pragma once
namespace engine {

// Which clock a wait or an animation runs on: game time (stands still at time scale 0) or
// real time.
enum class TimeBase { Game, Real };

} // namespace engine
