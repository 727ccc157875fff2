/*
 * Serves random numbers from one process-wide generator, created on first use and guarded by a
 * mutex. InitState() replaces its four state words, while Range() and Value() draw 32-bit numbers
 * and scale them. Threads share a single sequence, so a seeded run repeats only if its calls come
 * in the same order.
 */
#include "platform/services/Random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {

// xoshiro128**: small, fast, and fully specified, so seeded runs repeat exactly.
class Generator {
public:
    Generator() {
        std::random_device device;
        uint64_t seed = (static_cast<uint64_t>(device()) << 32) | device();
        seedWith(seed);
    }

    void seedWith(uint64_t seed) {
        // splitmix64 spreads any seed, zero included, over the whole state.
        for (auto& word : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
        }
    }

    // The result and t must be taken before the state changes, and the xor steps build on each
    // other, so reordering them changes every seeded sequence.
    uint32_t next() {
        const uint32_t result = rotl(s_[1] * 5, 7) * 9;
        const uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }

private:
    // k must lie between 1 and 31, as a shift by 32 is undefined.
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t s_[4]{};
};

struct RandomState {
    std::mutex mutex;
    Generator generator;
};

RandomState& state() {
    static RandomState s;
    return s;
}

} // namespace

void Random::InitState(int32_t seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Going through uint32_t avoids sign extension: -1 seeds with 0xFFFFFFFF.
    s.generator.seedWith(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty range draws nothing, so it does not advance the sequence.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits keeps the widest range, 2^32 - 1, from overflowing.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Lemire's multiply-and-reject: no modulo bias for any span.
    uint64_t m = static_cast<uint64_t>(s.generator.next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For Range(1, 7) the span is 6 and the threshold 4, so a low half
        // of 0 to 3 is drawn again; a draw of 0xC0000000 gives high half 4 and returns 5.
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(s.generator.next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // 24 bits are all a float can hold; dividing by 2^24 - 1 lets 1 itself come up.
    return static_cast<float>(s.generator.next() >> 8) / 16777215.0f;
}

} // namespace engine
