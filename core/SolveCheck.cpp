#include "core/SolveCheck.h"

#include <cmath>
#include <cstdlib>

#include "core/Sphere.h"

namespace {
double leastOf(const Sphere& sphere, const SolveRecord::Move& m) {
    double least = SolveCheck::MoveFloorSeconds;
    // An undo turns at the undo speed all the way; a move's snap may be all but finished
    // by the finger, so only the floor binds it.
    if (m.Undo && sphere.RevertSpeed > 0.0f) least += 90.0 * std::abs(m.QuarterTurns) / static_cast<double>(sphere.RevertSpeed);
    return least;
}
int32_t opposite(int32_t quarterTurns) { return quarterTurns == 2 ? 2 : -quarterTurns; }
} // namespace

double SolveCheck::LeastTime(const Sphere& sphere, const SolveRecord& record) {
    double least = 0.0;
    for (const SolveRecord::Move& m : record.Moves) least += leastOf(sphere, m);
    return least;
}

SolveCheck::Verdict SolveCheck::Check(Sphere& sphere, const Claim& claim) {
    const SolveRecord& record = *claim.Record;
    // Times first: they are cheap, and a forged record most often breaks them.
    const double slack = 1e-3;  // the clock is a float
    double previous = 0.0, least = 0.0;
    for (const SolveRecord::Move& m : record.Moves) {
        if (m.Time + slack < previous) return Verdict::TimesOutOfOrder;
        previous = m.Time;
        least += leastOf(sphere, m);
        if (m.Time + slack < least) return Verdict::TooFast;
    }
    if (claim.Time + slack < previous) return Verdict::TimesOutOfOrder;

    sphere.Reset();
    sphere.UseScrambleSeed(claim.Seed, ScrambleTurns);
    sphere.FinishScramble();
    std::vector<int32_t> applied;  // quarter turns of the moves an undo can take back
    applied.reserve(record.Moves.size());
    int moves = 0;
    for (const SolveRecord::Move& m : record.Moves) {
        if (m.Undo) {
            const SphereSegmentGroup* g = sphere.UndoGroup();
            if (!g || g->ID != m.Ring || applied.empty() || opposite(applied.back()) != m.QuarterTurns)
                return Verdict::UnmatchedUndo;
            sphere.ApplyUndo();
            applied.pop_back();
            continue;
        }
        if (!sphere.ApplyTurn(m.Ring, m.QuarterTurns)) return Verdict::UnknownRing;
        applied.push_back(m.QuarterTurns);
        if (moves < Sphere::MaximumRotations) ++moves;
    }
    if (!sphere.SidesWhole()) return Verdict::NotSolved;
    if (moves != claim.Moves) return Verdict::MovesDiffer;
    return Verdict::Accepted;
}

const char* SolveCheck::Name(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted: return "accepted";
    case Verdict::UnknownRing: return "unknown_ring";
    case Verdict::UnmatchedUndo: return "unmatched_undo";
    case Verdict::TimesOutOfOrder: return "times_out_of_order";
    case Verdict::TooFast: return "too_fast";
    case Verdict::NotSolved: return "not_solved";
    case Verdict::MovesDiffer: return "moves_differ";
    }
    return "unknown";
}
