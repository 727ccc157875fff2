#include "content/SpherePalette.h"

#include "content/ColorContrast.h"

namespace content {

engine::Color SideTint(SideColor color) {
    switch (color) {
    case SideColor::White: return engine::Color::FromRgb(0xF2F2F2);
    case SideColor::Red: return engine::Color::FromRgb(0xD55E00);     // vermillion: it reads as orange, and texts call it so
    case SideColor::Yellow: return engine::Color::FromRgb(0xF0E442);
    case SideColor::Blue: return engine::Color::FromRgb(0x0072B2);
    case SideColor::Purple: return engine::Color::FromRgb(0xCC79A7);  // reddish purple
    case SideColor::Black: return engine::Color::FromRgb(0x56B4E9);   // sky blue: a black side would vanish into the gaps
    case SideColor::Orange: return engine::Color::FromRgb(0xE69F00);
    case SideColor::Green: return engine::Color::FromRgb(0x009E73);   // bluish green
    }
    return engine::Color::white();
}

engine::Color HighContrastTint(SideColor color) {
    switch (color) {
    case SideColor::White: return engine::Color::FromRgb(0xFFFFFF);
    case SideColor::Red: return engine::Color::FromRgb(0xD04000);     // burnt orange: the texts call this side orange
    case SideColor::Yellow: return engine::Color::FromRgb(0xFFE000);
    case SideColor::Blue: return engine::Color::FromRgb(0x2A5CFF);
    case SideColor::Purple: return engine::Color::FromRgb(0xA43CF0);
    case SideColor::Black: return engine::Color::FromRgb(0x66EEFF);  // pale cyan, the sky blue's place
    case SideColor::Orange: return engine::Color::FromRgb(0xFF8A00);
    case SideColor::Green: return engine::Color::FromRgb(0x008A3C);
    }
    return engine::Color::white();
}

engine::Color SideTint(SideColor color, bool highContrast) {
    return highContrast ? HighContrastTint(color) : SideTint(color);
}

engine::Color MarkColorOn(engine::Color tint) {
    return ContrastRatio(tint, MarkDark) >= ContrastRatio(tint, MarkLight) ? MarkDark : MarkLight;
}

} // namespace content
