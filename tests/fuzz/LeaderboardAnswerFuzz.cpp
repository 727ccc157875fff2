// The leaderboard service's answer, under the status the first byte picks.
#include <string>

#include "platform/services/LeaderboardAnswer.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(leaderboard_answer)(const std::uint8_t* data, std::size_t size) {
    static const int statuses[] = {200, 400, 401, 404, 409, 500, 503, 302};
    const int status = size > 0 ? statuses[data[0] % 8] : 200;
    const std::string body(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    engine::LeaderboardAnswer answer = engine::ReadLeaderboardAnswer(status, body);
    if (answer.ok == !answer.error.empty()) __builtin_trap();  // exactly one of the two
    if (answer.ok && answer.response.Scores)
        for (const auto& score : *answer.response.Scores)
            if (score.Rank < 1 || score.Value != score.Value) __builtin_trap();
    return 0;
}
