/*
 * Fills the caller's buffer from getentropy under Emscripten or a single RAND_bytes call
 * elsewhere, and throws if either reports failure.
 */
#include "platform/services/SecureRandom.h"

#include <algorithm>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include <unistd.h>
#else
#include <openssl/rand.h>
#endif

namespace engine {

void SecureRandomBytes(unsigned char* out, std::size_t size) {
#ifdef __EMSCRIPTEN__
    // getentropy gives at most 256 bytes a call.
    for (std::size_t done = 0; done < size;) {
        // A size of 600 is fetched as 256, 256 and 88 bytes.
        std::size_t n = std::min<std::size_t>(256, size - done);
        if (getentropy(out + done, n) != 0) throw std::runtime_error("The system's secure random source failed");
        done += n;
    }
#else
    if (RAND_bytes(out, static_cast<int>(size)) != 1) throw std::runtime_error("The system's secure random source failed");
#endif
}

} // namespace engine
