#pragma once
// The engine-wide random source. Unseeded it starts from the system's entropy; after
// InitState(seed) every sequence of calls gives the same numbers on every machine.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(int32_t seed);

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);

    // Uniform in [0, 1], both ends included.
    static float Value();
};

} // namespace engine
