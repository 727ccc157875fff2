#pragma once
// Scores in one SQLite file (WAL journal; score writes committed with a full sync so a
// crash loses no confirmed save), request nonces in a scratch file beside it (see
// SqliteNonceLog). Several service processes may share the files.
//
// Ranks at a million users must not mean counting a million rows, so beside the scores the
// file keeps, per game, how many users have scores under each prefix of the scores' order
// keys (8 levels of 8 bits). "How many are higher" is then at most 8 short range sums.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "server/ScoreStore.h"
#include "server/SqliteNonceLog.h"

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
    void SetScoreBounds(const std::string& game, const ScoreBounds& bounds) override;
    bool RemoveScore(const std::string& game, const std::string& user) override;
    std::vector<RankedScore> ListTop(const std::string& game, int count) override;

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

    // Runs `work` inside the next write transaction and waits until it is committed;
    // rethrows what `work` threw (its changes are then undone, the others' are kept).
    void write(bool durable, std::function<void(Connection&)> work);
    void writeLoop(Connection& connection);
    void checkpointLoop();

    struct WriteJob {
        std::function<void(Connection&)> work;
        bool durable = false;
        std::exception_ptr error;
        std::binary_semaphore done{0};
    };

    std::string path_;
    SqliteNonceLog nonces_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    // One writer thread per store: SQLite admits one writer at a time anyway, and this way
    // concurrent writes share a commit instead of sleeping on each other's locks.
    std::mutex writeMutex_;
    std::condition_variable writeWake_;
    std::deque<WriteJob*> pending_;
    bool stopping_ = false;
    std::thread writer_;

    // Checkpoints copy the journal into the file and sync it; mostly done here, off the
    // request path.
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStopping_ = false;
    std::thread checkpointer_;
};

} // namespace leaderboard
