#pragma once
// Label textures made with SDL2_ttf, kept while they are drawn and dropped a little after
// they stop being drawn, so a running timer does not pile up textures.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace desktop {

class TextCache {
public:
    struct Entry {
        unsigned texture = 0;
        int width = 0, height = 0;  // pixels
        long long lastUsed = 0;
    };
    enum class Align { Left, Center, Right };

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool Open(const std::string& regularFont, const std::string& boldFont, std::string* error);
    // Null for empty text or when the font cannot render it. `wrapWidth` 0: one line.
    const Entry* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, long long frame);
    void Trim(long long frame);

private:
    TTF_Font* font(int pixelSize, bool bold);

    std::string regular_, bold_;
    bool open_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool, int, int>, Entry> entries_;
};

} // namespace desktop
