#pragma once
// A store still being opened on another thread, so the service can listen at once and the
// game's first frame never waits for the score file. Each call waits until the store is
// open; when opening failed, the call fails as storage that is unavailable.
#include <future>
#include <memory>

#include "server/ScoreStore.h"

namespace leaderboard {

class DeferredScoreStore : public ScoreStore {
public:
    explicit DeferredScoreStore(std::shared_future<std::shared_ptr<ScoreStore>> opening);

    // Waits for the opening to end; empty when it failed.
    std::shared_ptr<ScoreStore> Wait() const;

    bool CreateGame(const std::string& game) override;
    bool HasGame(const std::string& game) override;
    std::vector<std::string> Games() override;
    void PutScore(const std::string& game, const std::string& user, double score) override;
    void SaveScores(const std::string& game,
                    const std::vector<std::pair<std::string, double>>& scores) override;
    void SetScoreBounds(const std::string& game, const ScoreBounds& bounds) override;
    bool RemoveScore(const std::string& game, const std::string& user) override;
    std::vector<RankedScore> ListTop(const std::string& game, int count) override;

    StoreStatus SaveScore(const RequestNonce& nonce, const std::string& game,
                          const std::string& user, double score, double& best) override;
    StoreStatus GetRank(const RequestNonce& nonce, const std::string& game,
                        const std::string& user, std::optional<RankedScore>& found) override;
    StoreStatus GetTop(const RequestNonce& nonce, const std::string& game, int count,
                       std::vector<RankedScore>& top) override;

private:
    // The opened store; throws StoreUnavailable when opening failed.
    ScoreStore& opened() const;

    std::shared_future<std::shared_ptr<ScoreStore>> opening_;
};

} // namespace leaderboard
