// The plain SHA-256 the browser build signs with must agree with OpenSSL's, which the
// service checks signatures with.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/LeaderboardSignature.h"
#include "platform/services/Sha256.h"

namespace {

// Hashes data in up to the given number of pieces and returns lowercase hex. Ten bytes in 3 pieces
// give a step of 4, so Update sees 4, 4 and 2 bytes. The added 1 keeps the step above zero; empty
// data goes straight to Final.
std::string hex(std::string_view data, size_t pieces = 1) {
    engine::Sha256 sha;
    size_t step = data.size() / pieces + 1;
    for (size_t at = 0; at < data.size(); at += step) sha.Update(data.substr(at, step));
    auto out = sha.Final();
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char b : out) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, AgreesWithOpenSslAtEveryLengthAroundTheBlockSize) {
    std::string data;
    for (int n = 0; n < 300; ++n) {
        ASSERT_EQ(hex(data), engine::LeaderboardSignature::Sha256Hex(data)) << "length " << n;
        ASSERT_EQ(hex(data, 3), engine::LeaderboardSignature::Sha256Hex(data)) << "length " << n << " in pieces";
        // Every seventh byte is raised by 100, to at most 222, so bytes above 127 are hashed too.
        data += static_cast<char>('a' + n % 26 + (n % 7 == 0 ? 100 : 0));
    }
}

} // namespace
