#pragma once
// Scores in one SQLite file (WAL journal; score writes committed with a full sync so a
// crash loses no confirmed save). Several service processes may share the file.
//
// Ranks at a million users must not mean counting a million rows, so beside the scores the
// file keeps, per game, how many users have scores under each prefix of the scores' order
// keys (8 levels of 8 bits). "How many are higher" is then at most 8 short range sums.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

namespace leaderboard {

class SqliteScoreStore : public ScoreStore {
public:
    // Opens or creates the file; throws StoreUnavailable when it cannot.
    explicit SqliteScoreStore(std::string path);
    ~SqliteScoreStore() override;

    bool CreateGame(const std::string& game) override;
    bool HasGame(const std::string& game) override;
    std::vector<std::string> Games() override;
    void PutScore(const std::string& game, const std::string& user, double score) override;
    void SaveScores(const std::string& game,
                    const std::vector<std::pair<std::string, double>>& scores) override;

    StoreStatus SaveScore(const RequestNonce& nonce, const std::string& game,
                          const std::string& user, double score, double& best) override;
    StoreStatus GetRank(const RequestNonce& nonce, const std::string& game,
                        const std::string& user, std::optional<RankedScore>& found) override;
    StoreStatus GetTop(const RequestNonce& nonce, const std::string& game, int count,
                       std::vector<RankedScore>& top) override;

    const std::string& Path() const { return path_; }

    struct Connection;

private:
    class Lease;
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex mutex_;
    // SQLite lets one writer in at a time and makes the others sleep and retry; queueing
    // this process's writers here instead keeps the wait as short as the write.
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

} // namespace leaderboard
