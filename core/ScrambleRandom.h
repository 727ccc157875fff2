#pragma once
// The random numbers of a scramble taken from a seed: the same seed gives the same turns on
// any machine, so whoever knows the seed can rebuild the start arrangement of a game.
#include <cstdint>

class ScrambleRandom {
public:
    explicit ScrambleRandom(uint64_t seed) : state_(seed) {}

    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Rejection keeps every value equally likely whatever the span.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t x = next();
        while (x >= limit) x = next();
        return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(x % span));
    }

private:
    // SplitMix64: small, fast and fully specified, so both ends agree bit for bit.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};
