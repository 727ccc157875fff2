/*
 * Encode turns RGBA pixels into a complete PNG held in memory, and Write puts those bytes into a
 * file. The pixels are first laid out as filter-tagged RGB rows, then wrapped in a zlib stream
 * that ends in their Adler-32, and finally framed as chunks that each carry a CRC-32. The CRC
 * table is the one thing kept between calls.
 */
#include "platform/desktop/PngWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace desktop {
namespace {

// Filled on the first call and shared from then on. The CRC takes bits lowest first, so the shifts
// go right and the polynomial is in its reflected form.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data, which is why `start` is
// taken after the length is written. Empty data still gives a valid chunk: length 0 and a CRC over
// the four type bytes.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, PngWriter::Crc32(out.data() + start, out.size() - start));
}

} // namespace

// The inversions on entry and exit cancel between calls, so passing an earlier result as `crc`
// continues it over the next piece; 0 starts afresh.
uint32_t PngWriter::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = crcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reducing at every byte keeps both sums below 65521, so they cannot overflow. The single byte 5
// gives a = 6 and b = 6, hence 0x00060006.
uint32_t PngWriter::Adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> PngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp) {
    // A 2 by 2 image needs 16 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};

    // Filter type 0 (none) before each row of RGB.
    const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
    std::vector<uint8_t> raw(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        // With a height of 3 and `bottomUp`, output row 0 reads source row 2.
        int src = bottomUp ? height - 1 - y : y;
        uint8_t* row = raw.data() + rowBytes * y;
        row[0] = 0;
        const uint8_t* in = rgba.data() + static_cast<size_t>(src) * width * 4;
        for (int x = 0; x < width; ++x) {
            row[1 + x * 3] = in[x * 4];
            row[2 + x * 3] = in[x * 4 + 1];
            row[3 + x * 3] = in[x * 4 + 2];
        }
    }

    // zlib stream of stored deflate blocks (at most 65535 bytes each).
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    // Each block is a final-block flag, the length and its complement, both low byte first, then
    // the bytes. 70000 bytes become blocks of 65535 and 4465, and only the second is flagged.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The checksum is over the rows, not the block headers, and is stored high byte first, unlike
    // the lengths above.
    put32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
                      std::string* error) {
    std::vector<uint8_t> png = Encode(width, height, rgba, bottomUp);
    if (png.empty()) {
        if (error) *error = "the frame has no pixels";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closed even after a short write; buffered bytes may only fail to reach the disk here, so its
    // result counts too.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = "could not write the whole file";
    return ok;
}

} // namespace desktop
