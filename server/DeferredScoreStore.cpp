/*
 * Stands in for a score store that another thread is still opening, and forwards each call to it
 * once it is there. Every forwarding method goes through opened(), which blocks on the shared
 * future and turns a failed opening into StoreUnavailable. The future keeps its result, so later
 * calls get the same store, or the same failure, without a new attempt.
 */
#include "server/DeferredScoreStore.h"

#include <exception>

namespace leaderboard {

DeferredScoreStore::DeferredScoreStore(std::shared_future<std::shared_ptr<ScoreStore>> opening)
    : opening_(std::move(opening)) {}

// Reports failure as a null pointer instead of throwing, for callers that just want to know how
// the opening ended.
std::shared_ptr<ScoreStore> DeferredScoreStore::Wait() const {
    try {
        return opening_.get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The reference outlives the local pointer because the future's shared state holds its own pointer
// to the store, for as long as `opening_` exists.
ScoreStore& DeferredScoreStore::opened() const {
    std::shared_ptr<ScoreStore> store;
    try {
        store = opening_.get();
    } catch (const std::exception& error) {
        throw StoreUnavailable(std::string("The score store could not be opened: ") + error.what());
    }
    // An opening can also end without an exception but with a null pointer; that counts as failed
    // too.
    if (!store) throw StoreUnavailable("The score store could not be opened");
    return *store;
}

bool DeferredScoreStore::CreateGame(const std::string& game) { return opened().CreateGame(game); }

bool DeferredScoreStore::HasGame(const std::string& game) { return opened().HasGame(game); }

std::vector<std::string> DeferredScoreStore::Games() { return opened().Games(); }

void DeferredScoreStore::PutScore(const std::string& game, const std::string& user, double score) {
    opened().PutScore(game, user, score);
}

void DeferredScoreStore::SaveScores(const std::string& game,
                                    const std::vector<std::pair<std::string, double>>& scores) {
    opened().SaveScores(game, scores);
}

void DeferredScoreStore::SetScoreBounds(const std::string& game, const ScoreBounds& bounds) {
    opened().SetScoreBounds(game, bounds);
}

bool DeferredScoreStore::RemoveScore(const std::string& game, const std::string& user) {
    return opened().RemoveScore(game, user);
}

std::vector<RankedScore> DeferredScoreStore::ListTop(const std::string& game, int count) {
    return opened().ListTop(game, count);
}

// A failed opening leaves this method, GetRank and GetTop as a StoreUnavailable exception, not as
// a StoreStatus, so callers must handle both.
StoreStatus DeferredScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                          const std::string& user, double score, double& best) {
    return opened().SaveScore(nonce, game, user, score, best);
}

StoreStatus DeferredScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                        const std::string& user, std::optional<RankedScore>& found) {
    return opened().GetRank(nonce, game, user, found);
}

StoreStatus DeferredScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                       std::vector<RankedScore>& top) {
    return opened().GetTop(nonce, game, count, top);
}

} // namespace leaderboard
