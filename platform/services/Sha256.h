#pragma once
// SHA-256 (FIPS 180-4) in plain C++, for builds without OpenSSL (the browser's); the
// desktop and the service keep OpenSSL's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

class Sha256 {
public:
    static constexpr std::size_t Size = 32;
    Sha256();
    void Update(std::string_view data);
    std::array<unsigned char, Size> Final();

private:
    void block(const unsigned char* p);

    std::uint32_t h_[8];
    unsigned char buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace engine
