#pragma once
// Bytes from the system's secure random source (OpenSSL natively, the browser's
// crypto.getRandomValues through getentropy in the browser). Throws std::runtime_error
// when the source fails.
#include <cstddef>

namespace engine {

void SecureRandomBytes(unsigned char* out, std::size_t size);

} // namespace engine
