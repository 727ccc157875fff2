/*
 * Turns UTF-8 text into a white RGBA picture whose alpha channel holds the glyph coverage. Open
 * loads the font files and must succeed before Render can draw; a missing bold font is tolerated
 * and the regular one stands in. Render decodes the text, splits it into lines, measures them to
 * size the picture, then draws glyph by glyph along each baseline. Measuring and drawing share the
 * same advance function, so alignment matches what is drawn.
 */
#include "platform/browser/StbTextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace browser {

// stbtt_fontinfo keeps a pointer into the file's bytes, so data must live as long as info and must
// not be changed after stbtt_InitFont.
struct StbTextRasterizer::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

bool load(const std::string& path, std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return !data.empty();
}

// Decodes UTF-8 to code points. A byte that cannot start a sequence, or a sequence cut off by the
// end of the text, gives U+FFFD and skips one byte, so decoding always moves on.
std::vector<char32_t> decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for C3 A9, extra is 1, C3 & 1F gives 3, and
        // (3 << 6) | 29 gives E9, all in hexadecimal but the shift.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace

StbTextRasterizer::StbTextRasterizer(std::string regularFont, std::string boldFont)
    : regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {}

StbTextRasterizer::~StbTextRasterizer() {
    delete regular_;
    delete bold_;
}

bool StbTextRasterizer::Open(std::string* error) {
    auto open = [&](const std::string& path) -> Font* {
        auto* f = new Font;
        if (!load(path, f->data) ||
            !stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0))) {
            delete f;
            return nullptr;
        }
        return f;
    };
    // A font already loaded is kept, so Open can be called again after a failure.
    if (!regular_) regular_ = open(regularPath_);
    if (!regular_) {
        if (error) *error = "cannot open the font " + regularPath_;
        return false;
    }
    // A failure here leaves bold_ null and is not reported; Render then uses the regular font.
    if (!bold_) bold_ = open(boldPath_);
    return true;
}

bool StbTextRasterizer::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align,
                               Image& out) {
    const Font* font = bold && bold_ ? bold_ : regular_;
    if (!font) return false;
    const stbtt_fontinfo& info = font->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // stb_truetype gives descent as a negative number, so subtracting it adds its height. With
    // ascent 1000, descent -250, gap 0 and scale 1/64, the line is ceil(19.53) = 20 pixels high
    // and the baseline lies 16 below its top.
    const int lineHeight = static_cast<int>(std::ceil((ascent - descent + gap) * scale));
    const int baseline = static_cast<int>(std::ceil(ascent * scale));

    // The pen's step from c to the next character, kerning included; next is 0 at the end of a
    // line, where there is nothing to kern against.
    auto advance = [&](char32_t c, char32_t next) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &adv, &lsb);
        float a = adv * scale;
        if (next) a += stbtt_GetCodepointKernAdvance(&info, static_cast<int>(c), static_cast<int>(next)) * scale;
        return a;
    };
    auto width = [&](const std::vector<char32_t>& line) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i) w += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
        return w;
    };

    // Lines: the text's own, then broken at spaces where they pass the wrap width.
    std::vector<std::vector<char32_t>> lines;
    std::vector<char32_t> all = decode(text);
    std::vector<char32_t> current;
    // Adds one paragraph to lines, filling each line greedily with words. If every character is 10
    // wide and wrapWidth is 50, "ab cd ef" becomes "ab cd" (exactly 50 still fits) and "ef". An
    // empty paragraph still adds an empty line, which keeps blank lines in the text.
    auto flush = [&](std::vector<char32_t>& para) {
        if (wrapWidth <= 0 || width(para) <= wrapWidth) {
            lines.push_back(para);
            return;
        }
        std::vector<char32_t> line;
        size_t i = 0;
        while (i < para.size()) {
            size_t end = i;
            while (end < para.size() && para[end] != U' ') ++end;
            std::vector<char32_t> word(para.begin() + i, para.begin() + end);
            std::vector<char32_t> candidate = line;
            if (!candidate.empty()) candidate.push_back(U' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            // A word that is too wide by itself is not split: it gets its own line, which may pass
            // wrapWidth.
            if (!line.empty() && width(candidate) > wrapWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = end < para.size() ? end + 1 : end;
        }
        lines.push_back(line);
    };
    for (char32_t c : all) {
        if (c == U'\n') {
            flush(current);
            current.clear();
        } else if (c != U'\r') {
            current.push_back(c);
        }
    }
    // The last paragraph has no newline after it; empty text therefore still gives one line.
    flush(current);

    std::vector<float> widths;
    float widest = 0;
    for (auto& l : lines) {
        widths.push_back(width(l));
        widest = std::max(widest, widths.back());
    }
    // The picture is as wide as its widest line, not as wrapWidth: lines of 120.4 and 90 pixels
    // under a limit of 200 give 121. The minimum of 1 keeps empty text from making a picture
    // without pixels.
    int w = std::max(1, static_cast<int>(std::ceil(wrapWidth > 0 ? std::max<float>(widest, 1.0f) : widest)));
    if (wrapWidth > 0 && lines.size() > 1) w = std::max(w, std::min(wrapWidth, static_cast<int>(std::ceil(widest))));
    const int h = std::max(1, lineHeight * static_cast<int>(lines.size()));
    std::vector<unsigned char> alpha(static_cast<size_t>(w) * h, 0);

    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float x = align == Align::Left ? 0.0f : align == Align::Center ? (w - widths[li]) / 2.0f : w - widths[li];
        const int y0 = static_cast<int>(li) * lineHeight + baseline;
        for (size_t i = 0; i < line.size(); ++i) {
            const int cp = static_cast<int>(line[i]);
            // The fraction of the pen position goes into the glyph's rasterizing, so spacing is
            // not rounded to whole pixels; the whole part is added in ox.
            const float shift = x - std::floor(x);
            int x0, y0b, x1, y1;
            // The box is relative to the pen on the baseline with y growing downwards, so y0b is
            // usually negative.
            stbtt_GetCodepointBitmapBoxSubpixel(&info, cp, scale, scale, shift, 0, &x0, &y0b, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0b;
            // A space has an empty box: nothing is drawn, but the pen still advances below.
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
                stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, cp);
                const int ox = static_cast<int>(std::floor(x)) + x0, oy = y0 + y0b;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    if (py < 0 || py >= h) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = ox + gx;
                        if (px < 0 || px >= w) continue;
                        unsigned char& a = alpha[static_cast<size_t>(py) * w + px];
                        // Neighbouring glyph boxes can overlap; taking the larger coverage keeps
                        // one glyph's empty pixels from erasing another's edge.
                        a = std::max(a, glyph[static_cast<size_t>(gy) * gw + gx]);
                    }
                }
            }
            x += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
        }
    }

    out.width = w;
    out.height = h;
    // Colour is white everywhere, and only alpha carries the shape.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) out.rgba[i * 4 + 3] = alpha[i];
    return true;
}

} // namespace browser
