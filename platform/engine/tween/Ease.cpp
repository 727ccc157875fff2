/*
 * Maps a clamped time fraction to progress with one closed formula per curve and no state, so
 * equal inputs give equal results.
 */
#include "platform/engine/tween/Ease.h"

#include <cmath>

#include "platform/engine/math/Mathf.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Both halves meet at 0.5: 2 * 0.25 from the left, 1 - 2 * 0.25 from the right.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Mathf::PI));
    case Ease::OutBack: {
        // The usual overshoot of 1.70158 (about 10 %).
        constexpr float s = 1.70158f;
        float u = t - 1.0f;
        // u runs from -1 to 0, so the curve starts at -(s + 1) + s + 1 = 0 and ends at 1.
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    }
    return t;
}

} // namespace engine
