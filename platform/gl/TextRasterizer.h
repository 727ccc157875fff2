#pragma once
// Turns a label into white pixels with coverage in alpha. Each backend brings the font
// library it has (SDL2_ttf on the desktop, stb_truetype in the browser); the renderer only
// uploads the pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace gldraw {

class TextRasterizer {
public:
    enum class Align { Left, Center, Right };
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // top row first, width * 4 bytes a row
    };

    virtual ~TextRasterizer() = default;
    // False, with the reason, when the fonts cannot be used.
    virtual bool Open(std::string* error) = 0;
    // False for text it cannot draw. `wrapWidth` 0: one line per line of the text.
    virtual bool Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                        Image& out) = 0;
};

} // namespace gldraw
