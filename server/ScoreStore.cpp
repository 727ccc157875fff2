/*
 * By default the later-answering calls do not wait on an event loop: each runs its blocking
 * counterpart on the calling thread and passes the result to done before it returns. What the
 * blocking call throws travels in the answer's Failure.
 */
#include "server/ScoreStore.h"

namespace leaderboard {
namespace {

template <typename Call>
void answerNow(const StoreDone& done, Call call) {
    StoreAnswer answer;
    try {
        call(answer);
    } catch (...) {
        // Starts afresh, since the call may have filled part of the answer before it threw.
        answer = StoreAnswer{};
        answer.Failure = std::current_exception();
    }
    // Stands outside the try, so an exception from done itself cannot lead to a second call of
    // done.
    done(std::move(answer));
}

} // namespace

void ScoreStore::SaveScoreLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                                double score, StoreDone done) {
    answerNow(done, [&](StoreAnswer& a) { a.Status = SaveScore(nonce, game, user, score, a.Best); });
}

void ScoreStore::GetRankLater(const RequestNonce& nonce, const std::string& game, const std::string& user,
                              StoreDone done) {
    answerNow(done, [&](StoreAnswer& a) { a.Status = GetRank(nonce, game, user, a.Found); });
}

void ScoreStore::GetTopLater(const RequestNonce& nonce, const std::string& game, int count, StoreDone done) {
    answerNow(done, [&](StoreAnswer& a) { a.Status = GetTop(nonce, game, count, a.Top); });
}

} // namespace leaderboard
