#pragma once
// Easing curves: map a time fraction in [0, 1] to a progress fraction (0 at 0, 1 at 1;
// OutBack overshoots on the way).
namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

float Evaluate(Ease ease, float t);

} // namespace engine
