/*
 * Turns gamma-encoded channels linear, weighs them into a luminance and compares two of those.
 */
#include "content/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
float linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float RelativeLuminance(engine::Color c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

float ContrastRatio(engine::Color a, engine::Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter goes on top, so argument order doesn't matter; white on black gives 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

} // namespace content
