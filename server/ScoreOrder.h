#pragma once
// Scores as unsigned 64-bit keys whose order is the order of the scores, so counts of
// higher scores can be kept per key prefix (see SqliteScoreStore).
#include <bit>
#include <cstdint>

namespace leaderboard {

inline std::uint64_t ScoreOrderKey(double score) {
    if (score == 0.0) score = 0.0;  // -0 and +0 are the same score
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(score);
    constexpr std::uint64_t sign = 1ull << 63;
    return (bits & sign) ? ~bits : (bits | sign);
}

} // namespace leaderboard
