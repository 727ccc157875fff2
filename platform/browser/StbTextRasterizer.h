#pragma once
// Labels drawn with stb_truetype from the DejaVu fonts shipped with the page: lines broken
// at spaces to the wrap width and aligned left, centred or right, as SDL2_ttf does on the
// desktop.
#include <string>
#include <vector>

#include "platform/gl/TextRasterizer.h"

namespace browser {

class StbTextRasterizer : public gldraw::TextRasterizer {
public:
    StbTextRasterizer(std::string regularFont, std::string boldFont);
    ~StbTextRasterizer() override;

    bool Open(std::string* error) override;
    bool Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, Image& out) override;

private:
    struct Font;
    std::string regularPath_, boldPath_;
    Font* regular_ = nullptr;
    Font* bold_ = nullptr;
};

} // namespace browser
