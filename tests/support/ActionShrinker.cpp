/*
 * Replays ever shorter copies of a failing run and keeps each one that still breaks the same
 * invariant. Chunks start at half the list and halve down to single actions, sliding along the
 * list until the replays or the action budget run out.
 */
#include "tests/support/ActionShrinker.h"

#include <cctype>
#include <string>

namespace testing_support {

namespace {
// The broken invariant without its figures, which move as actions are dropped.
std::string kindOf(const RandomRunResult& r) {
    if (r.ok()) return {};
    std::string k;
    for (char c : r.broken.front()) {
        if (std::isdigit(static_cast<unsigned char>(c))) break;
        k += c;
    }
    return k;
}
} // namespace

RandomRunResult Shrink(const RandomRunResult& failure, RandomRunScreen screen, int replays) {
    const std::string kind = kindOf(failure);
    RandomRunResult best = failure;
    size_t actions = failure.actions.size() * 10;
    // A candidate is shorter than best, so this check also keeps the unsigned subtraction below
    // from wrapping.
    const auto spare = [&] { return replays > 0 && actions >= best.actions.size(); };
    for (size_t chunk = best.actions.size() / 2; chunk >= 1 && spare(); chunk /= 2) {
        for (size_t start = 0; start + 1 < best.actions.size() && spare();) {
            // The breaking action itself stays.
            std::vector<RandomAction> candidate(best.actions.begin(), best.actions.begin() + static_cast<long>(start));
            // With 8 actions, chunk 4 and start 4, resume is 7, not 8, so action 7 stays.
            const size_t resume = std::min(start + chunk, best.actions.size() - 1);
            candidate.insert(candidate.end(), best.actions.begin() + static_cast<long>(resume), best.actions.end());
            --replays;
            actions -= candidate.size();
            RandomRunResult r = Replay(candidate, screen);
            // After a success start stays put, since the next actions have moved into the gap.
            if (!r.ok() && kindOf(r) == kind && r.actions.size() < best.actions.size()) best = std::move(r);
            else start += chunk;
        }
    }
    return best;
}

} // namespace testing_support
