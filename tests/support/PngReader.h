/*
 * Turns PNG bytes into plain RGB rows in three passes. The chunk walk checks the framing and
 * gathers the image data, the block walk unwraps the stored deflate blocks, and the last pass
 * strips the filter byte from every row. The first thing that does not fit ends the decoding with
 * a reason. The checksums come from the same PngWriter that the game uses.
 */
#pragma once
// Reads back the PNG files the game writes (8-bit RGB, stored deflate blocks, no filter),
// checking every chunk's CRC and the stream's Adler-32 on the way.
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/PngWriter.h"

namespace testsupport {

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows from the top
    std::array<uint8_t, 3> At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// On failure out may already hold the size or some of the rows, so use it only after true. error
// may be null.
inline bool DecodePng(const std::vector<uint8_t>& f, DecodedPng& out, std::string* error) {
    auto fail = [&](const char* m) {
        if (error) *error = m;
        return false;
    };
    auto be32 = [&](size_t at) {
        return (uint32_t{f[at]} << 24) | (uint32_t{f[at + 1]} << 16) | (uint32_t{f[at + 2]} << 8) | f[at + 3];
    };
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return fail("no PNG signature");
    std::vector<uint8_t> z;
    bool ended = false;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC: 12 bytes besides the
    // data, the least that must remain.
    for (size_t at = 8; at + 12 <= f.size() && !ended;) {
        uint32_t len = be32(at);
        if (at + 12 + len > f.size()) return fail("a chunk runs past the end");
        std::string type(f.begin() + at + 4, f.begin() + at + 8);
        // The CRC covers type and data but not the length field, hence the start at at + 4 and the
        // len + 4 bytes.
        if (desktop::PngWriter::Crc32(&f[at + 4], len + 4) != be32(at + 8 + len)) return fail("bad chunk CRC");
        const uint8_t* d = &f[at + 8];
        if (type == "IHDR") {
            out.width = static_cast<int>(be32(at + 8));
            out.height = static_cast<int>(be32(at + 12));
            if (d[8] != 8 || d[9] != 2) return fail("not 8-bit RGB");
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before it is read.
            z.insert(z.end(), d, d + len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (!ended) return fail("no IEND chunk");
    // The header's two bytes, read as a big-endian number, must divide by 31: 0x78 0x01 is 30721,
    // or 31 * 991. Six bytes are the header and the Adler-32.
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return fail("bad zlib header");
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) return fail("truncated deflate stream");
        // Bit 0 marks the last block and the next two bits give its type, 0 for stored. Stored
        // data ends on a byte boundary, so the next header starts on a fresh byte.
        last = z[p] & 1;
        if ((z[p] >> 1) & 3) return fail("not a stored block");
        // Length and its complement are little-endian: 5 bytes of data are announced as 05 00 FA
        // FF.
        size_t n = z[p + 1] | (z[p + 2] << 8);
        size_t nn = z[p + 3] | (z[p + 4] << 8);
        if ((n ^ 0xFFFF) != nn) return fail("bad stored block length");
        p += 5;
        if (p + n > z.size()) return fail("truncated stored block");
        raw.insert(raw.end(), z.begin() + static_cast<long>(p), z.begin() + static_cast<long>(p + n));
        p += n;
    }
    if (p + 4 > z.size()) return fail("no Adler-32");
    uint32_t adler = (uint32_t{z[p]} << 24) | (uint32_t{z[p + 1]} << 16) | (uint32_t{z[p + 2]} << 8) | z[p + 3];
    if (adler != desktop::PngWriter::Adler32(raw.data(), raw.size())) return fail("bad Adler-32");
    // Every row starts with its filter byte, so a width of 2 takes 7 bytes.
    const size_t row = static_cast<size_t>(out.width) * 3 + 1;
    if (raw.size() != row * out.height) return fail("wrong amount of image data");
    out.rgb.clear();
    for (int y = 0; y < out.height; ++y) {
        if (raw[row * y] != 0) return fail("a row uses a filter");
        out.rgb.insert(out.rgb.end(), raw.begin() + static_cast<long>(row * y + 1), raw.begin() + static_cast<long>(row * (y + 1)));
    }
    return true;
}

// A screenshot file: false (with the reason) when it is missing or not a PNG we wrote.
inline bool ReadPngFile(const std::string& path, DecodedPng& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "no file at " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error);
}

} // namespace testsupport
