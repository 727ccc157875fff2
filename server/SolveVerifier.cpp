/*
 * Builds a pool of spheres for each level in advance and lends one to each Check, so as many
 * solves of a level are replayed at once as it has spheres. The constructor calls the factory;
 * Check never does.
 */
#include "server/SolveVerifier.h"

#include <algorithm>
#include <stdexcept>

#include "core/Sphere.h"

namespace leaderboard {

SolveVerifier::SolveVerifier(const ReplaySphereFactory& factory, int perLevel) {
    if (!factory) throw std::invalid_argument("The solve verifier needs a way to build spheres");
    for (int level = 0; level < Levels::Count; ++level) {
        auto pool = std::make_unique<Pool>();
        for (int i = 0; i < std::max(1, perLevel); ++i) pool->idle.push_back(factory(Levels::TypeAt(level)));
        pools_.push_back(std::move(pool));
    }
}

SolveCheck::Verdict SolveVerifier::Check(int level, const SolveCheck::Claim& claim) {
    if (!Levels::Contains(level)) throw std::invalid_argument("no such level");
    Pool& pool = *pools_[static_cast<std::size_t>(level)];
    std::unique_ptr<ReplaySphere> sphere;
    {
        std::unique_lock lock(pool.mutex);
        pool.freed.wait(lock, [&] { return !pool.idle.empty(); });
        sphere = std::move(pool.idle.back());
        pool.idle.pop_back();
    }
    // The replay runs outside the lock, so other checks can take or return spheres meanwhile; the
    // borrowed sphere belongs to this thread alone.
    const SolveCheck::Verdict verdict = SolveCheck::Check(sphere->sphere(), claim);
    {
        std::lock_guard lock(pool.mutex);
        pool.idle.push_back(std::move(sphere));
    }
    pool.freed.notify_one();
    return verdict;
}

} // namespace leaderboard
