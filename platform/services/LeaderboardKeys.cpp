/*
 * Makes and checks keys in one fixed form, 32 bytes written as 64 lowercase hex digits.
 */
#include "platform/services/LeaderboardKeys.h"

#include "platform/services/SecureRandom.h"

#include <stdexcept>

namespace engine {
namespace {

std::string randomHex64() {
    unsigned char bytes[32];
    SecureRandomBytes(bytes, sizeof bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(64, '0');
    for (int i = 0; i < 32; ++i) {
        // The high half of the byte comes first, so 0x3f becomes "3f".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return out;
}

} // namespace

LeaderboardKeys LeaderboardKeys::Generate() { return {randomHex64(), randomHex64()}; }

// Checks form only: an empty key fails on length, and uppercase digits are refused.
bool LeaderboardKeys::IsWellFormed(std::string_view key) {
    if (key.size() != 64) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace engine
