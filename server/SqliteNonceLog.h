#pragma once
// The request nonces of a SQLite-backed service, in a file of their own beside the scores
// (<scores file>-nonces). Nonces matter only for the few minutes a replay could still
// pass the clock check and mean nothing after a crash, so this file has no journal and is
// never synced: using a nonce costs no disk wait. Concurrent requests share one
// transaction through a writer thread. Service processes sharing the scores file share
// this file too.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

#include "server/ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace leaderboard {

class SqliteNonceLog {
public:
    // Opens or creates the file; a file that cannot be used is replaced by a fresh one.
    // Throws StoreUnavailable when even that fails.
    explicit SqliteNonceLog(std::string path);
    ~SqliteNonceLog();
    SqliteNonceLog(const SqliteNonceLog&) = delete;
    SqliteNonceLog& operator=(const SqliteNonceLog&) = delete;

    // False when the nonce was used before. Throws StoreUnavailable.
    bool Use(const RequestNonce& nonce);

    const std::string& Path() const { return path_; }

private:
    struct Job {
        const RequestNonce* nonce;
        bool fresh = false;
        std::string error;
        std::binary_semaphore done{0};
    };

    void open();
    void close();
    void writeLoop();
    void writeBatch(std::deque<Job*>& batch);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* prune_ = nullptr;
    long long insertsSincePrune_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> pending_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace leaderboard
