#include "platform/services/LeaderboardSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace engine {
namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0f];
    }
    return out;
}

bool isLowerHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace

std::string LeaderboardSignature::CanonicalText(std::string_view method, std::string_view path,
                                                std::string_view apiKey, std::int64_t timestamp,
                                                std::string_view nonce, std::string_view body) {
    std::string text;
    text.reserve(method.size() + path.size() + apiKey.size() + nonce.size() + 100);
    text.append(method).append("\n");
    text.append(path).append("\n");
    text.append(apiKey).append("\n");
    text.append(std::to_string(timestamp)).append("\n");
    text.append(nonce).append("\n");
    text.append(Sha256Hex(body));
    return text;
}

std::string LeaderboardSignature::Sign(std::string_view secretKey, std::string_view method,
                                       std::string_view path, std::string_view apiKey,
                                       std::int64_t timestamp, std::string_view nonce,
                                       std::string_view body) {
    return HmacSha256Hex(secretKey, CanonicalText(method, path, apiKey, timestamp, nonce, body));
}

std::string LeaderboardSignature::NewNonce() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("The system's secure random source failed");
    }
    return toHex(bytes, sizeof bytes);
}

bool LeaderboardSignature::IsWellFormedNonce(std::string_view nonce) {
    return nonce.size() >= 16 && nonce.size() <= 64 && isLowerHex(nonce);
}

std::string LeaderboardSignature::Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return toHex(digest, size);
}

std::string LeaderboardSignature::HmacSha256Hex(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size)) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return toHex(digest, size);
}

bool LeaderboardSignature::EqualInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::int64_t LeaderboardSignature::UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace engine
