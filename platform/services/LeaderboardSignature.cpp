/*
 * Builds the text a request is signed over and computes the hashes behind it. Sign joins the
 * fields with CanonicalText, which hashes the body, and passes the result to HmacSha256Hex. Both
 * hashes go through one digest function, which has a version for the browser build and an OpenSSL
 * version for the others. No state is shared between calls except, with OpenSSL, the fetched
 * algorithm and one context per thread.
 */
#include "platform/services/LeaderboardSignature.h"

#ifdef __EMSCRIPTEN__
#include "platform/services/Sha256.h"
#else
#include <openssl/crypto.h>
#include <openssl/evp.h>
#endif
#include "platform/services/SecureRandom.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace engine {
namespace {

// Each byte gives two digits, high half first: 0xa7 becomes "a7".
std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0f];
    }
    return out;
}

constexpr std::size_t Sha256Size = 32;
constexpr std::size_t Sha256Block = 64;

#ifdef __EMSCRIPTEN__

// Hashes the parts as if they were one joined text, so callers need not copy them together. The
// output must have room for 32 bytes.
void digest(std::initializer_list<std::string_view> parts, unsigned char* out) {
    Sha256 sha;
    for (std::string_view part : parts) sha.Update(part);
    auto hash = sha.Final();
    std::memcpy(out, hash.data(), hash.size());
}

void cleanse(void* p, std::size_t n) {
    // The volatile pointer keeps the compiler from dropping writes to memory that is not read
    // again.
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--) *v++ = 0;
}

#else

// Fetched once: the implicit fetch behind EVP_sha256() and HMAC() takes a process-wide
// lock on every call, which many request threads would queue on.
const EVP_MD* sha256() {
    // The static is set once, under the language's own guard against racing threads. A failed
    // fetch stays null, so later calls throw as well.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!md) throw std::runtime_error("SHA-256 is not available");
    return md;
}

struct ContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Keeps one context per thread, reused from digest to digest and freed when the thread ends.
// Threads never share it, so it needs no lock.
EVP_MD_CTX* threadContext() {
    thread_local std::unique_ptr<EVP_MD_CTX, ContextDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx) throw std::runtime_error("SHA-256 failed");
    return ctx.get();
}

void digest(std::initializer_list<std::string_view> parts, unsigned char* out) {
    EVP_MD_CTX* ctx = threadContext();
    // Starting anew also clears whatever an earlier digest on this thread left in the context,
    // even one that threw halfway.
    if (EVP_DigestInit_ex2(ctx, sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 failed");
    for (std::string_view part : parts) {
        if (EVP_DigestUpdate(ctx, part.data(), part.size()) != 1) throw std::runtime_error("SHA-256 failed");
    }
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx, out, &size) != 1 || size != Sha256Size) throw std::runtime_error("SHA-256 failed");
}

void cleanse(void* p, std::size_t n) { OPENSSL_cleanse(p, n); }

#endif

bool isLowerHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

} // namespace

// Client and service must build this text byte for byte alike, or the signatures differ. The order
// of the fields and the lack of a newline after the last one are therefore part of the protocol.
std::string LeaderboardSignature::CanonicalText(std::string_view method, std::string_view path,
                                                std::string_view apiKey, std::int64_t timestamp,
                                                std::string_view nonce, std::string_view body) {
    std::string text;
    // The spare 100 covers five newlines, the 64 digits of the body's hash and at most 20
    // characters of timestamp, 89 in all, so the text does not grow again.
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
    SecureRandomBytes(bytes, sizeof bytes);
    return toHex(bytes, sizeof bytes);
}

// Accepts a range of lengths, 16 to 64, rather than just the 32 characters NewNonce makes.
bool LeaderboardSignature::IsWellFormedNonce(std::string_view nonce) {
    return nonce.size() >= 16 && nonce.size() <= 64 && isLowerHex(nonce);
}

std::string LeaderboardSignature::Sha256Hex(std::string_view data) {
    unsigned char out[Sha256Size];
    digest({data}, out);
    return toHex(out, sizeof out);
}

// HMAC (RFC 2104) over SHA-256.
std::string LeaderboardSignature::HmacSha256Hex(std::string_view key, std::string_view data) {
    // The zeros matter: a key shorter than the block must be padded with them.
    unsigned char block[Sha256Block] = {};
    // Only a key longer than 64 bytes is hashed first. A secret key of 64 hex characters fills the
    // block exactly and is used as its text, not decoded to 32 bytes.
    if (key.size() > Sha256Block) {
        digest({key}, block);
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    unsigned char inner[Sha256Block];
    unsigned char outer[Sha256Block];
    for (std::size_t i = 0; i < Sha256Block; ++i) {
        inner[i] = block[i] ^ 0x36;
        outer[i] = block[i] ^ 0x5c;
    }
    auto view = [](const unsigned char* bytes, std::size_t size) {
        return std::string_view(reinterpret_cast<const char*>(bytes), size);
    };
    unsigned char innerHash[Sha256Size];
    // The inner hash covers the padded key and the data; the outer one below covers the other
    // padding and the inner hash. Swapping the two pads would give a different signature.
    digest({view(inner, sizeof inner), data}, innerHash);
    unsigned char mac[Sha256Size];
    digest({view(outer, sizeof outer), view(innerHash, sizeof innerHash)}, mac);
    // These three buffers hold the key or something it can be worked out from, so they are wiped
    // before the stack is reused.
    cleanse(block, sizeof block);
    cleanse(inner, sizeof inner);
    cleanse(outer, sizeof outer);
    return toHex(mac, sizeof mac);
}

bool LeaderboardSignature::EqualInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
#ifdef __EMSCRIPTEN__
    unsigned char diff = 0;
    // Differences are gathered over the full length instead of returning at the first one, which
    // would make the time depend on its position.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
#else
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
#endif
}

std::int64_t LeaderboardSignature::UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace engine
