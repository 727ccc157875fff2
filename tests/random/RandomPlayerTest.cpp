// A seeded random player on the whole game: thousands of actions per seed, the invariants
// checked after each. A failing seed prints the shortest action list found that breaks
// the same thing; paste it into FoundFaultsTest.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/ActionShrinker.h"
#include "tests/support/RandomRun.h"

#ifndef ZS_RANDOM_DEFAULT_ACTIONS
#define ZS_RANDOM_DEFAULT_ACTIONS 2000
#endif
#ifndef ZS_RANDOM_DEFAULT_SEEDS
#define ZS_RANDOM_DEFAULT_SEEDS 8
#endif

namespace {

using testing_support::PlayRandomly;
using testing_support::RandomRunScreen;

int fromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    const int n = std::atoi(v);
    return n > 0 ? n : fallback;
}

// Odd seeds play on a small phone, even ones on the reference screen.
RandomRunScreen screenOf(int seed) { return seed % 2 ? RandomRunScreen{432, 960} : RandomRunScreen{720, 1280}; }

class RandomPlayer : public testing::TestWithParam<int> {};

TEST_P(RandomPlayer, KeepsEveryInvariant) {
    const int seed = GetParam();
    const int actions = fromEnvironment("ZS_RANDOM_ACTIONS", ZS_RANDOM_DEFAULT_ACTIONS);
    const RandomRunScreen screen = screenOf(seed);
    const auto result = PlayRandomly(static_cast<uint32_t>(seed), actions, screen);
    if (result.ok()) return;
    const auto shrunk = testing_support::Shrink(result, screen);
    ADD_FAILURE() << "seed " << seed << " at " << screen.width << "x" << screen.height << ", "
                  << result.Report() << "\nshrunk to " << shrunk.actions.size() << " actions, " << shrunk.Report();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayer,
                         testing::Range(1, 1 + fromEnvironment("ZS_RANDOM_SEEDS", ZS_RANDOM_DEFAULT_SEEDS)));

} // namespace
