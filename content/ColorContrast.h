#pragma once
// How far apart two colours read for the eye: relative luminance and contrast ratio as the
// web's accessibility guidelines define them (sRGB, 1:1 for equal colours up to 21:1).
#include "platform/engine/math/Color.h"

namespace content {

float RelativeLuminance(engine::Color c);
float ContrastRatio(engine::Color a, engine::Color b);

} // namespace content
