#pragma once
// Random choices that replay identically from a seed on every compiler and library: the
// standard library's engines are fixed by the standard, its distributions are not.
#include <cstdint>
#include <random>

namespace testing_support {

class SeededChoice {
public:
    explicit SeededChoice(uint32_t seed) : engine_(seed) {}

    // Uniform in [low, high], both included.
    int Between(int low, int high) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
        const uint64_t range = uint64_t{1} << 32;
        const uint64_t limit = range - range % span;  // rejecting the tail keeps it uniform
        uint64_t draw;
        do draw = engine_(); while (draw >= limit);
        return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(draw % span));
    }
    // True with the given chance in percent.
    bool Percent(int chance) { return Between(0, 99) < chance; }

private:
    std::mt19937 engine_;
};

} // namespace testing_support
