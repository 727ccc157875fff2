/*
 * Render draws a label in white with SDL_ttf and copies it into a tightly packed RGBA image owned
 * by the caller. Open must have started the library first. Fonts are opened when a size and weight
 * is first asked for and stay open until the destructor.
 */
#include "platform/desktop/SdlTextRasterizer.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

namespace desktop {

SdlTextRasterizer::SdlTextRasterizer(std::string regularFont, std::string boldFont)
    : regular_(std::move(regularFont)), bold_(std::move(boldFont)) {}

SdlTextRasterizer::~SdlTextRasterizer() {
    // The fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (open_) TTF_Quit();
}

bool SdlTextRasterizer::Open(std::string* error) {
    if (!open_ && TTF_Init() != 0) {
        if (error) *error = TTF_GetError();
        return false;
    }
    // Set before the font is tried, so the destructor still balances TTF_Init if that fails, and a
    // second Open does not initialise again.
    open_ = true;
    if (!font(16, false)) {
        if (error) *error = "cannot open the font " + regular_ + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* SdlTextRasterizer::font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    // A missing bold font falls back to the regular one, stored under the bold key so the fallback
    // is found directly next time. A complete failure is not stored and is tried again on the next
    // call.
    if (!f && bold) f = TTF_OpenFont(regular_.c_str(), pixelSize);
    if (f) fonts_[key] = f;
    return f;
}

bool SdlTextRasterizer::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                               Image& out) {
    if (!open_) return false;
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return false;
    // Alignment is a setting of the shared font, so it is set for each label.
    TTF_SetFontWrappedAlign(f, align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                               : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Row by row, because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4], src + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace desktop
