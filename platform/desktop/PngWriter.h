#pragma once
// Writes screenshots as PNG. The image data is stored uncompressed inside the zlib stream
// (no compression library in our dependencies), so files are large but exact.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct PngWriter {
    // `rgba`: width * height pixels, 4 bytes each, rows from the top unless `bottomUp`
    // (as glReadPixels gives them). Alpha is dropped: a screenshot is opaque.
    static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp);
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
                      std::string* error);

    static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
    static uint32_t Adler32(const uint8_t* data, size_t size);
};

} // namespace desktop
