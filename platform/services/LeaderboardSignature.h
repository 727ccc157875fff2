#pragma once
// Request signing shared by the game's leaderboard client and the leaderboard service.
// Every request carries the API key, a timestamp, a single-use nonce and an HMAC-SHA256
// signature made with the secret key over all of them plus the method, path and body.
// The secret key itself never travels.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class LeaderboardSignature {
public:
    static constexpr const char* ApiKeyHeader = "X-Zs-Api-Key";
    static constexpr const char* TimestampHeader = "X-Zs-Timestamp";
    static constexpr const char* NonceHeader = "X-Zs-Nonce";
    static constexpr const char* SignatureHeader = "X-Zs-Signature";

    // The signed text: one field per line, the body only as its SHA-256, so a body of any
    // content cannot shift the field boundaries.
    static std::string CanonicalText(std::string_view method, std::string_view path,
                                     std::string_view apiKey, std::int64_t timestamp,
                                     std::string_view nonce, std::string_view body);

    // Lowercase hex HMAC-SHA256 of the canonical text, keyed with the secret key's text.
    static std::string Sign(std::string_view secretKey, std::string_view method,
                            std::string_view path, std::string_view apiKey,
                            std::int64_t timestamp, std::string_view nonce,
                            std::string_view body);

    // 32 lowercase hex characters from the system's secure random source.
    static std::string NewNonce();
    static bool IsWellFormedNonce(std::string_view nonce);

    static std::string Sha256Hex(std::string_view data);
    static std::string HmacSha256Hex(std::string_view key, std::string_view data);

    // Comparison whose time does not depend on where the texts differ.
    static bool EqualInConstantTime(std::string_view a, std::string_view b);

    static std::int64_t UnixSecondsNow();
};

} // namespace engine
