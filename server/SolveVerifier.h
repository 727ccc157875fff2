#pragma once
// Replays solve records on the game's own spheres, several at once: each level keeps a few
// spheres, built up front on the thread that made the verifier, and a check borrows one.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ReplaySphere.h"
#include "core/SolveCheck.h"

namespace leaderboard {

class SolveVerifier {
public:
    // `perLevel` spheres of every level (at least one).
    SolveVerifier(const ReplaySphereFactory& factory, int perLevel);
    SolveVerifier(const SolveVerifier&) = delete;
    SolveVerifier& operator=(const SolveVerifier&) = delete;

    // Waits for a free sphere of the level when all are busy.
    SolveCheck::Verdict Check(int level, const SolveCheck::Claim& claim);

private:
    struct Pool {
        std::mutex mutex;
        std::condition_variable freed;
        std::vector<std::unique_ptr<ReplaySphere>> idle;
    };
    std::vector<std::unique_ptr<Pool>> pools_;  // by level index
};

} // namespace leaderboard
