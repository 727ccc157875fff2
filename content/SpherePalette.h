#pragma once
// The colours of the sides, from the Okabe-Ito set so that colour-blind players can
// still tell them apart, and the colours of the sphere's body.
#include "core/SideColor.h"
#include "platform/engine/math/Color.h"

namespace content {

engine::Color SideTint(SideColor color);

// The underside of every piece, seen at a slant through the gaps.
inline constexpr engine::Color PieceBaseColor = engine::Color::FromRgb(0x1A1A1A);
// The collar around a face centre turns with its ring and belongs to no side.
inline constexpr engine::Color CollarColor = engine::Color::FromRgb(0x8A8F98);
// The inner body shows between the pieces; black in play.
inline constexpr engine::Color InnerBodyColor = engine::Color::black();

} // namespace content
