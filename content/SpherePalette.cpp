#include "content/SpherePalette.h"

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

} // namespace content
