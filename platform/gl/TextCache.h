#pragma once
// Label textures, kept while they are drawn and dropped a little after they stop being
// drawn, so a running timer does not pile up textures.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/gl/TextRasterizer.h"

namespace gldraw {

class TextCache {
public:
    struct Entry {
        unsigned texture = 0;
        int width = 0, height = 0;  // pixels
        long long lastUsed = 0;
    };
    using Align = TextRasterizer::Align;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool Open(std::unique_ptr<TextRasterizer> rasterizer, std::string* error);
    // Null for empty text or when the font cannot render it. `wrapWidth` 0: one line.
    const Entry* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, long long frame);
    void Trim(long long frame);

private:
    std::unique_ptr<TextRasterizer> rasterizer_;
    bool open_ = false;
    std::map<std::tuple<std::string, int, bool, int, int>, Entry> entries_;
};

} // namespace gldraw
