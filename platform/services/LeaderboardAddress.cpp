/*
 * Accepts a leaderboard URL in steps, parsing it and then checking scheme and path, where a
 * failure at any step empties the same optional and so ends in one shared explanation.
 */
#include "platform/services/LeaderboardAddress.h"

#include "platform/services/Json.h"

namespace engine {

std::optional<WebAddress> ReadLeaderboardAddress(const std::string& url, std::string* why) {
    std::string reason;
    std::optional<WebAddress> address = WebAddress::Parse(url, &reason);
    if (address && address->Scheme != "http" && address->Scheme != "https") address.reset();
    // An address ending in a bare slash passes, while one with a path such as /scores is turned
    // down.
    if (address && !address->Path.empty() && address->Path != "/") address.reset();
    if (!address && why) {
        *why = url.size() > WebAddress::MaxLength
                   ? "The leaderboard URL is " + std::to_string(url.size()) + " characters long, more than the " +
                         std::to_string(WebAddress::MaxLength) + " an address may have"
                   : "The leaderboard URL " + DumpJson(Json(url)) + " is not an http:// or https:// address of a host";
    }
    return address;
}

} // namespace engine
