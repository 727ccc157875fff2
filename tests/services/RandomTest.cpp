/*
 * Checks the engine's random source through its shared static state: a test first calls InitState
 * with a fixed seed, then draws with Range or Value. The fixed seeds make the statistical limits
 * repeatable, so a failure means the generator changed and is not bad luck.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using engine::Random;

TEST(Random, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 200; ++i) {
            values.push_back(Random::Range(-100, 100));
            values.push_back(Random::Value());
        }
        return values;
    };
    Random::InitState(12345);
    auto first = draw();
    // The first draw moved the shared state on, so the same seed is set again before the sequences
    // are compared.
    Random::InitState(12345);
    EXPECT_EQ(draw(), first);
    Random::InitState(12346);
    EXPECT_NE(draw(), first);
    Random::InitState(0);
    EXPECT_NE(draw(), first);
}

TEST(Random, RangeStaysInsideItsHalfOpenBounds) {
    struct Case {
        int32_t min, max;
    };
    // {7, 8} can only give 7, and the full int32 span is 4294967295 wide, which overflows a signed
    // 32-bit subtraction.
    const Case cases[] = {{-100, 100}, {1, 4}, {0, 2}, {7, 8}, {-5, -2},
                          {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
                          {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}};
    Random::InitState(7);
    for (const auto& c : cases) {
        for (int i = 0; i < 5000; ++i) {
            int32_t v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives min back.
    EXPECT_EQ(Random::Range(5, -3), 5);
}

TEST(Random, RangeIsUniform) {
    // Chi-square over 7 buckets with a fixed seed; 22.46 is the 0.1% point for 6 degrees.
    Random::InitState(99);
    constexpr int Buckets = 7, Draws = 70000;
    int counts[Buckets] = {};
    for (int i = 0; i < Draws; ++i) ++counts[Random::Range(0, Buckets)];
    double chi = 0;
    for (int c : counts) {
        double expected = static_cast<double>(Draws) / Buckets;
        chi += (c - expected) * (c - expected) / expected;
    }
    EXPECT_LT(chi, 22.46);
}

TEST(Random, ValueCoversZeroToOne) {
    Random::InitState(3);
    // Both start at the opposite end, so the draws have to pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}
