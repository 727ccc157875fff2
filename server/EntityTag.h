#pragma once
// Strong entity tags for the game's files and the If-None-Match test that turns a repeat
// download into a 304.
#include <string>
#include <string_view>

namespace leaderboard {

struct EntityTag {
    // A strong tag for these exact bytes: a quoted prefix of their SHA-256.
    static std::string For(std::string_view bytes);
    // True when an If-None-Match value names `tag` (compared weakly, as that header
    // wants) or is "*". A value that cannot be read names nothing.
    static bool Matches(std::string_view ifNoneMatch, std::string_view tag);
};

} // namespace leaderboard
