/*
 * Get returns a texture for a label, drawing and uploading it only when no entry matches the text
 * and all its layout settings. Each use stamps the entry with the caller's frame number, and Trim
 * deletes entries whose stamp has grown old. Open must come before Get, and the GL functions must
 * be loaded with a context current when textures are made or deleted.
 */
#include "platform/desktop/TextCache.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/desktop/GlFunctions.h"

namespace desktop {

TextCache::~TextCache() {
    // The function pointer is null if GL was never loaded.
    for (auto& [k, e] : entries_)
        if (gl::DeleteTextures) gl::DeleteTextures(1, &e.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (open_) TTF_Quit();
}

bool TextCache::Open(const std::string& regularFont, const std::string& boldFont, std::string* error) {
    if (!open_ && TTF_Init() != 0) {
        if (error) *error = TTF_GetError();
        return false;
    }
    // Set as soon as the library has started, so the destructor calls TTF_Quit even if the font
    // below cannot be opened.
    open_ = true;
    regular_ = regularFont;
    bold_ = boldFont;
    if (!font(16, false)) {
        if (error) *error = "cannot open the font " + regularFont + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    // The regular font stands in for a missing bold one and is kept under the bold key.
    if (!f && bold) f = TTF_OpenFont(regular_.c_str(), pixelSize);
    if (f) fonts_[key] = f;
    return f;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                                       long long frame) {
    if (text.empty() || !open_) return nullptr;
    // Clamped before the key is built, so sizes 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_tuple(text, pixelSize, bold, wrapWidth, static_cast<int>(align));
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Renewing the stamp is what keeps a label that is still drawn from being trimmed.
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return nullptr;
    // Fonts are shared between labels, so the alignment left by the previous one must be replaced.
    TTF_SetFontWrappedAlign(f, align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                               : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return nullptr;
    // On little-endian machines this format lies in memory as R, G, B, A, which matches the
    // GL_RGBA bytes uploaded below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;

    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.lastUsed = frame;
    gl::GenTextures(1, &e.texture);
    gl::BindTexture(GL_TEXTURE_2D, e.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The surface pitch is a multiple of 4 bytes per pixel already.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // Map nodes do not move, so the pointer survives later insertions and stays valid until Trim
    // drops this entry.
    return &entries_.emplace(key, e).first->second;
}

void TextCache::Trim(long long frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used at frame 100 is kept at frame 220 and deleted at 221.
        if (frame - it->second.lastUsed > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            // erase returns the next entry, since the old iterator is no longer valid.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace desktop
