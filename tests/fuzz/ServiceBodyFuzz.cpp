// The JSON body of a signed call, for the operation the first byte picks.
#include <cmath>
#include <string_view>

#include "platform/services/LeaderboardProtocol.h"
#include "server/ServiceRequestBody.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(service_body)(const std::uint8_t* data, std::size_t size) {
    using Operation = leaderboard::ServiceRequestBody::Operation;
    const Operation operations[] = {Operation::Save, Operation::Rank, Operation::Top};
    // A first byte of 4 gives 4 % 3 = 1, Rank. Empty input falls back to Save with an empty text,
    // which also keeps size - 1 from wrapping.
    const Operation operation = size > 0 ? operations[data[0] % 3] : Operation::Save;
    const std::string_view text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    leaderboard::ServiceRequestBody body;
    // A false result means the body was accepted. Game and Score are then checked for each
    // operation, the range of Count for Top alone.
    if (!leaderboard::ServiceRequestBody::Read(operation, text, body)) {
        if (body.Game.empty() || !std::isfinite(body.Score)) __builtin_trap();
        if (operation == Operation::Top && (body.Count < 1 || body.Count > engine::LeaderboardProtocol::MaxTopCount))
            __builtin_trap();
    }
    return 0;
}
