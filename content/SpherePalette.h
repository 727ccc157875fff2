#pragma once
// The colours of the sides, from the Okabe-Ito set so that colour-blind players can
// still tell them apart, and the colours of the sphere's body.
#include "core/SideColor.h"
#include "platform/engine/math/Color.h"

namespace content {

engine::Color SideTint(SideColor color);
// The high-contrast set: saturated colours in three bands of lightness (white, yellow and
// pale cyan; orange; red, blue, purple and green), every one at least 3:1 against the
// black seams and background, the light band 3:1 from the dark one. Colours of one band
// are told apart by their marks, which this set always shows.
engine::Color HighContrastTint(SideColor color);
engine::Color SideTint(SideColor color, bool highContrast);
// Dark on light sides, light on dark ones, whichever stands out more.
engine::Color MarkColorOn(engine::Color tint);

// The underside of every piece, seen at a slant through the gaps.
inline constexpr engine::Color PieceBaseColor = engine::Color::FromRgb(0x1A1A1A);
// The collar around a face centre turns with its ring and belongs to no side.
inline constexpr engine::Color CollarColor = engine::Color::FromRgb(0x8A8F98);
// The inner body shows between the pieces; black in play.
inline constexpr engine::Color InnerBodyColor = engine::Color::black();
// The high-contrast set's seams and background: black, so that every side's edge shows.
inline constexpr engine::Color HighContrastPieceBaseColor = engine::Color::black();
inline constexpr engine::Color HighContrastBackground = engine::Color::black();
inline constexpr engine::Color MarkDark = engine::Color::FromRgb(0x101010);
inline constexpr engine::Color MarkLight = engine::Color::FromRgb(0xFAFAFA);

} // namespace content
