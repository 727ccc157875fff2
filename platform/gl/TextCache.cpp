/*
 * Turns strings into GL textures through the TextRasterizer it owns and keeps them, so that a
 * repeated label costs only a lookup. Open has to succeed before Get returns anything. Get stamps
 * each entry with the caller's frame number, and Trim uses that stamp to delete what has gone
 * unused.
 */
#include "platform/gl/TextCache.h"

#include <algorithm>

#include "platform/gl/GlFunctions.h"

namespace gldraw {

TextCache::~TextCache() {
    if (!gl::Loaded()) return;
    for (auto& [k, e] : entries_) gl::DeleteTextures(1, &e.texture);
}

bool TextCache::Open(std::unique_ptr<TextRasterizer> rasterizer, std::string* error) {
    rasterizer_ = std::move(rasterizer);
    open_ = rasterizer_ && rasterizer_->Open(error);
    if (!rasterizer_ && error) *error = "no font rasterizer";
    return open_;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                                       long long frame) {
    if (text.empty() || !open_) return nullptr;
    // Clamped before the key is built, so sizes 2 and 4 share one texture.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_tuple(text, pixelSize, bold, wrapWidth, static_cast<int>(align));
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TextRasterizer::Image image;
    // A failed or short image is not stored, so the next Get tries again. The size check keeps
    // TexImage2D from reading past the buffer: 200 x 100 needs 80000 bytes.
    if (!rasterizer_->Render(text, pixelSize, bold, std::max(0, wrapWidth), align, image) || image.width <= 0 ||
        image.height <= 0 || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;

    Entry e;
    e.width = image.width;
    e.height = image.height;
    e.lastUsed = frame;
    gl::GenTextures(1, &e.texture);
    gl::BindTexture(GL_TEXTURE_2D, e.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.rgba.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Points into entries_, so it must not be kept across a Trim.
    return &entries_.emplace(key, e).first->second;
}

void TextCache::Trim(long long frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 100 survives Trim(220) and goes at Trim(221).
        if (frame - it->second.lastUsed > 120) {
            gl::DeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace gldraw
