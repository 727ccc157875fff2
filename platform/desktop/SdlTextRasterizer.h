/*
 * Declares a rasterizer that owns its opened fonts and its start of SDL_ttf, both released by the
 * destructor.
 */
#pragma once
// Labels drawn with SDL2_ttf, one opened font per size and weight.
#include <map>
#include <string>
#include <utility>

#include "platform/gl/TextRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

class SdlTextRasterizer : public gldraw::TextRasterizer {
public:
    SdlTextRasterizer(std::string regularFont, std::string boldFont);
    ~SdlTextRasterizer() override;
    // A copy would close the same fonts a second time.
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    bool Open(std::string* error) override;
    bool Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, Image& out) override;

private:
    TTF_Font* font(int pixelSize, bool bold);

    std::string regular_, bold_;
    bool open_ = false;
    // Keyed by pixel size and bold; a bold key may hold the regular font.
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

} // namespace desktop
