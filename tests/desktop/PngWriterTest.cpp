// Screenshots: a PNG any reader accepts (checked here by reading it back chunk by chunk).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/desktop/PngWriter.h"
#include "tests/support/PngReader.h"

using desktop::PngWriter;

// The length of 9 leaves out the terminating NUL. Counting it would change both sums, so neither
// published check value would match.
TEST(PngWriter, ChecksumsMatchTheirStandardCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(PngWriter::Crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(PngWriter::Adler32(reinterpret_cast<const uint8_t*>(wiki), 9), 0x11E60398u);
}

TEST(PngWriter, ImagesReadBackExactlyInBothRowOrders) {
    struct Case {
        int w, h;
        bool bottomUp;
    };
    // 200 x 120 makes more than one stored block (rows of 601 bytes, blocks of 65535).
    for (Case c : {Case{3, 2, false}, Case{3, 2, true}, Case{200, 120, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4);
        // The bytes climb by 7 and wrap at 256, so neighbouring channels, pixels and rows differ.
        // In the 3 x 2 image the rows start at 3 and 87, and a swapped row shows.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + 3);
        auto png = PngWriter::Encode(c.w, c.h, rgba, c.bottomUp);
        testsupport::DecodedPng img;
        std::string error;
        ASSERT_TRUE(testsupport::DecodePng(png, img, &error)) << error;
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Decoded rows count from the top. With bottomUp the buffer's last row is the top
                // one, so for a height of 2 row 0 is compared with source row 1.
                int src = c.bottomUp ? c.h - 1 - y : y;
                const uint8_t* in = &rgba[(static_cast<size_t>(src) * c.w + x) * 4];
                auto px = img.At(x, y);
                // Alpha is not compared: a 601-byte row is one filter byte and three bytes for
                // each of 200 pixels.
                ASSERT_EQ(px[0], in[0]);
                ASSERT_EQ(px[1], in[1]);
                ASSERT_EQ(px[2], in[2]);
            }
    }
}

TEST(PngWriter, RefusesAnImageWithoutPixels) {
    EXPECT_TRUE(PngWriter::Encode(0, 5, {}, false).empty());
    // A 4 x 4 image needs 64 bytes of RGBA, so 10 are too few.
    EXPECT_TRUE(PngWriter::Encode(4, 4, std::vector<uint8_t>(10), false).empty());
    std::string error;
    EXPECT_FALSE(PngWriter::Write("/nonexistent-folder/x.png", 1, 1, std::vector<uint8_t>(4), false, &error));
    EXPECT_FALSE(error.empty());
}
