#pragma once
// The service's side of a verified solve: it hands out solve tickets and takes solves
// back, replays them and, only when every check holds, writes the solve's scores into the
// level's three games itself, with the encodings the game's client uses. Each refusal has
// a code of its own, logged with the reason (never a key or a ticket's signature).
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/HttpFront.h"
#include "server/ScoreStore.h"
#include "server/SolveTickets.h"
#include "server/SolveVerifier.h"

namespace leaderboard {

struct SolveDeskOptions {
    std::string TicketKey;  // 64 hex; signs the tickets
    // A ticket older than this is refused: a solve may span quitting and coming back.
    std::chrono::seconds TicketLifetime{7 * 24 * 3600};
    std::shared_ptr<SolveVerifier> Verifier;
};

class SolveDesk {
public:
    struct Refusal {
        int Status = 400;
        const char* Code = "";
        std::string Message;  // for the player's log
        std::string Reason;   // for the operator's log
    };
    struct Outcome {
        std::optional<Refusal> Refused;
        std::string Body;  // the answer when accepted
    };

    // Throws std::invalid_argument for a malformed key or no verifier.
    SolveDesk(SolveDeskOptions options, std::shared_ptr<ScoreStore> store);

    Outcome Ticket(const std::string& body, std::int64_t now) const;
    // Throws StoreUnavailable.
    Outcome Submit(const std::string& body, std::int64_t now) const;

private:
    SolveDeskOptions options_;
    std::shared_ptr<ScoreStore> store_;
    SolveTickets tickets_;
};

} // namespace leaderboard
