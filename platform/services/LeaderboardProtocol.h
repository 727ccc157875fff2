#pragma once
// The leaderboard service's wire format, shared by the service and the game's client.
// Every call is a signed POST with a JSON object body and answers with a JSON object:
//   save:  {"game", "user", "score"}  -> {"saved": true, "score": best score kept}
//   rank:  {"game", "user"}           -> {"scores": [{"user", "score", "rank"}]}  (empty: no score)
//   top:   {"game", "count"}          -> {"scores": [{"user", "score", "rank"}, ...]}
//   ticket: {"level"}                 -> {"ticket", "seed": 16 hex, "issued": Unix seconds, "turns"}
//   solve:  {"user", "ticket", "time", "moves", "pro", "record": record text}
//                                     -> {"verified": true, "time", "moves"}
// Refusals answer {"error": {"code", "message"}} with a 4xx or 5xx status.
#include <cstddef>

namespace engine {

struct LeaderboardProtocol {
    static constexpr const char* SavePath = "/v1/scores/save";
    static constexpr const char* RankPath = "/v1/scores/rank";
    static constexpr const char* TopPath = "/v1/scores/top";
    static constexpr const char* HealthPath = "/v1/health";
    static constexpr const char* TicketPath = "/v1/solves/ticket";
    static constexpr const char* SolvePath = "/v1/solves/submit";

    static constexpr std::size_t MaxBodyBytes = 4096;
    // A solve carries every move: up to 20,000 entries of about 20 bytes.
    static constexpr std::size_t MaxSolveBodyBytes = 1024 * 1024;
    // The largest answer the game reads: a hundred top scores take about 8 KiB.
    static constexpr std::size_t MaxAnswerBytes = 64 * 1024;
    // Bodies and answers are objects holding a list of objects at most.
    static constexpr int MaxJsonDepth = 8;
    static constexpr int MaxTopCount = 100;
};

} // namespace engine
