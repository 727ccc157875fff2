// Which coding a file goes out in, for the Accept-Encoding headers browsers and tools send.
#include <gtest/gtest.h>

#include "server/AcceptEncoding.h"

namespace {

using leaderboard::AcceptEncoding;
using leaderboard::ContentCoding;

struct Case {
    const char* header;
    std::vector<ContentCoding> available;
    std::optional<ContentCoding> chosen;
};

const std::vector<ContentCoding> Both{ContentCoding::Brotli, ContentCoding::Gzip};
const std::vector<ContentCoding> GzipOnly{ContentCoding::Gzip};
const std::vector<ContentCoding> None{};

TEST(AcceptEncodingTest, TheBestAcceptedCodingTheFileHas) {
    const Case cases[] = {
        // Chromium's, Firefox's and curl's own headers.
        {"gzip, deflate, br, zstd", Both, ContentCoding::Brotli},
        {"gzip, deflate, br", GzipOnly, ContentCoding::Gzip},
        {"gzip, deflate", Both, ContentCoding::Gzip},
        {"gzip, deflate, br", None, ContentCoding::Identity},
        // Absent or empty: as it is.
        {"", Both, ContentCoding::Identity},
        // Weights the client gives win over the tie order.
        {"br;q=0.5, gzip", Both, ContentCoding::Gzip},
        {"br;q=0.5, gzip;q=0.4", Both, ContentCoding::Brotli},
        {"gzip;q=0.001", Both, ContentCoding::Gzip},
        {"gzip;q=0.5, identity", Both, ContentCoding::Identity},
        {"BR ; Q=1.0 , GZIP", Both, ContentCoding::Brotli},
        {"x-gzip", Both, ContentCoding::Gzip},
        // q=0 refuses a coding.
        {"br;q=0, gzip", Both, ContentCoding::Gzip},
        {"br;q=0, gzip;q=0", Both, ContentCoding::Identity},
        // "*" stands for every coding not named, identity included.
        {"*", Both, ContentCoding::Brotli},
        {"*;q=0.5, br;q=0", Both, ContentCoding::Gzip},
        {"*;q=0", Both, std::nullopt},
        {"*;q=0, identity", Both, ContentCoding::Identity},
        {"*;q=0, gzip", Both, ContentCoding::Gzip},
        // identity refused and nothing else there: no acceptable answer.
        {"identity;q=0", None, std::nullopt},
        {"identity;q=0", Both, std::nullopt},
        {"identity;q=0, gzip", Both, ContentCoding::Gzip},
        // A weight that is not one drops its entry, not the header.
        {"br;q=2, gzip", Both, ContentCoding::Gzip},
        {"br;q=0.5x, gzip;q=0.1", Both, ContentCoding::Gzip},
        {"br;q=1.5", Both, ContentCoding::Identity},
        {"br;q=, gzip;q=0.0001", Both, ContentCoding::Identity},
        {" , ,br", Both, ContentCoding::Brotli},
        {"compress, deflate", Both, ContentCoding::Identity},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptEncoding::Choose(c.header, c.available), c.chosen) << '"' << c.header << '"';
    }
}

} // namespace
