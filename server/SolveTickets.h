#pragma once
// The service's signed promise of a scramble: a level, a random seed and the time it was
// issued, signed with a key only the service holds. The game scrambles from the seed and
// hands the ticket back with its solve, so the service can rebuild the start arrangement
// and knows that the seed, and the time, are its own.
//   text: "1.<level>.<seed, 16 hex>.<issued, Unix seconds>.<HMAC-SHA256, 64 hex>"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace leaderboard {

struct SolveTicket {
    int Level = 0;
    uint64_t Seed = 0;
    std::int64_t Issued = 0;
    std::string Text;
};

class SolveTickets {
public:
    // Throws std::invalid_argument unless the key is 64 lowercase hexadecimal characters.
    explicit SolveTickets(std::string key);

    SolveTicket Issue(int level, std::int64_t now) const;
    // Nothing when the text is not a ticket this key signed.
    std::optional<SolveTicket> Read(std::string_view text) const;

private:
    std::string sign(std::string_view signedPart) const;
    std::string key_;
};

} // namespace leaderboard
