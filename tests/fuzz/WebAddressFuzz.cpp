// Addresses from settings and the environment: the shared reader and its users' rules.
#include <string>

#include "platform/ads/RemoteCatalogue.h"
#include "platform/services/LeaderboardAddress.h"
#include "platform/services/WebAddress.h"
#include "server/RedisConnection.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(web_address)(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto address = engine::WebAddress::Parse(text)) {
        if (address->Host.empty() || address->Port < 0 || address->Port > 65535) __builtin_trap();
        if (!engine::WebAddress::Parse(address->Origin() + address->Path)) __builtin_trap();  // what it gives back reads
    }
    std::string why;
    engine::ReadLeaderboardAddress(text, &why);
    ads::RemoteCatalogue::IsUsableUrl(text);
    leaderboard::RedisAddress redis;
    leaderboard::RedisAddress::Parse(text, redis);
    return 0;
}
