/*
 * Makes and reads signed tickets without storing any: all that is needed to trust one is in its
 * text and the key. Issue signs the four leading fields, and Read recomputes that signature before
 * it parses them, so both must agree on the exact text. Whether a ticket is too old or already
 * used is for the caller to decide.
 */
#include "server/SolveTickets.h"

#include <cstdio>
#include <stdexcept>

#include "core/Levels.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/LeaderboardSignature.h"
#include "platform/services/SecureRandom.h"

namespace leaderboard {

using engine::LeaderboardSignature;

namespace {
// Twelve digits at most, so the largest value, 999999999999, cannot overflow. Signs and spaces are
// refused, and `out` is left alone on failure.
bool readDecimal(std::string_view text, std::int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
bool readHex64(std::string_view text, uint64_t& out) {
    if (text.size() != 16) return false;
    uint64_t v = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}
} // namespace

SolveTickets::SolveTickets(std::string key) : key_(std::move(key)) {
    if (!engine::LeaderboardKeys::IsWellFormed(key_))
        throw std::invalid_argument("The service's ticket key must be 64 lowercase hexadecimal characters");
}

std::string SolveTickets::sign(std::string_view signedPart) const {
    return LeaderboardSignature::HmacSha256Hex(key_, signedPart);
}

SolveTicket SolveTickets::Issue(int level, std::int64_t now) const {
    SolveTicket t;
    t.Level = level;
    uint64_t seed = 0;
    unsigned char bytes[8];
    engine::SecureRandomBytes(bytes, sizeof bytes);
    // The first random byte ends up highest: 01 02 at the front gives a seed starting 0x0102.
    for (unsigned char b : bytes) seed = (seed << 8) | b;
    t.Seed = seed;
    t.Issued = now;
    char seedHex[17];
    std::snprintf(seedHex, sizeof seedHex, "%016llx", static_cast<unsigned long long>(seed));
    const std::string part = "1." + std::to_string(level) + "." + seedHex + "." + std::to_string(now);
    t.Text = part + "." + sign(part);
    return t;
}

std::optional<SolveTicket> SolveTickets::Read(std::string_view text) const {
    // An issued ticket with a one-digit level and a ten-digit time is 96 characters long; longer
    // texts are dropped before any hashing.
    if (text.size() > 128) return std::nullopt;
    const auto macAt = text.rfind('.');
    if (macAt == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, macAt);
    // The comparison takes the same time wherever the texts differ, so timing does not reveal how
    // much of a guessed signature was right.
    if (!LeaderboardSignature::EqualInConstantTime(text.substr(macAt + 1), sign(part))) return std::nullopt;
    // Signed by us, so well formed; read it carefully all the same.
    std::string_view fields[4];
    std::string_view rest = part;
    for (int i = 0; i < 4; ++i) {
        const auto dot = rest.find('.');
        // The first three fields must be followed by a dot and the fourth must not, so exactly
        // four fields pass: "1.3.<seed>.1000" does, while a fifth field fails at i = 3.
        if ((dot == std::string_view::npos) != (i == 3)) return std::nullopt;
        fields[i] = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    std::int64_t level = 0;
    SolveTicket t;
    if (fields[0] != "1" || !readDecimal(fields[1], level) || !Levels::Contains(static_cast<int>(level)) ||
        !readHex64(fields[2], t.Seed) || !readDecimal(fields[3], t.Issued))
        return std::nullopt;
    t.Level = static_cast<int>(level);
    t.Text = std::string(text);
    return t;
}

} // namespace leaderboard
