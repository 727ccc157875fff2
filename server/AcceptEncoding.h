#pragma once
// Which content coding answers a request, from its Accept-Encoding and the codings a file
// has on disk. Brotli is smaller than gzip for the game's files, so it wins a tie; a coding
// the client weighs higher wins outright. Identity stays acceptable unless the client
// refuses it ("identity;q=0", or "*;q=0" with no entry of its own).
#include <optional>
#include <string_view>
#include <vector>

namespace leaderboard {

enum class ContentCoding { Identity, Gzip, Brotli };

struct AcceptEncoding {
    // The coding to send among `available` (identity is always there); nothing when the
    // client accepts none of them (406). An absent or empty header means identity.
    static std::optional<ContentCoding> Choose(std::string_view header, const std::vector<ContentCoding>& available);
    // The header's name of a coding ("br", "gzip"); empty for identity.
    static std::string_view Name(ContentCoding coding);
};

} // namespace leaderboard
