/*
 * Derives a quoted tag from the hash of some bytes and looks for it in an If-None-Match list, so
 * unchanged bytes match again.
 */
#include "server/EntityTag.h"

#include "platform/services/LeaderboardSignature.h"

namespace leaderboard {

std::string EntityTag::For(std::string_view bytes) {
    return "\"" + engine::LeaderboardSignature::Sha256Hex(bytes).substr(0, 32) + "\"";
}

bool EntityTag::Matches(std::string_view header, std::string_view tag) {
    auto skipSpace = [&] {
        // Commas count as space, so empty list items are skipped.
        while (!header.empty() && (header.front() == ' ' || header.front() == '\t' || header.front() == ','))
            header.remove_prefix(1);
    };
    skipSpace();
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) header.remove_suffix(1);
    if (header == "*") return true;
    while (!header.empty()) {
        if (header.substr(0, 2) == "W/") header.remove_prefix(2);
        if (header.empty() || header.front() != '"') return false;
        const std::size_t close = header.find('"', 1);
        if (close == std::string_view::npos) return false;
        // Both quotes are compared too: for W/"a", "b" the candidates are "a" and then "b".
        if (header.substr(0, close + 1) == tag) return true;
        header.remove_prefix(close + 1);
        skipSpace();
    }
    return false;
}

} // namespace leaderboard
