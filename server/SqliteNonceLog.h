#pragma once
// The request nonces of a SQLite-backed service, in a file of their own beside the scores
// (<scores file>-nonces). Nonces matter only for the few minutes a replay could still
// pass the clock check, so the file is never synced (using a nonce costs no disk wait),
// but it keeps a WAL journal, so a killed process leaves it whole. A file found damaged
// anyway (a power cut can do that) is replaced by a fresh one, when opened or when a
// write meets the damage: that only reopens a short replay window. Concurrent requests share one
// transaction: whichever finds the file free writes every nonce waiting, its own included,
// so a lone request never waits for another thread. Service processes sharing the scores
// file share this file too.
#include <deque>
#include <mutex>
#include <semaphore>
#include <string>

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
        bool done = false;
        std::binary_semaphore wake{0};  // done, or chosen to write the next batch
    };

    void open();
    void close();
    // Deletes the file and its journal and opens a fresh one.
    void rebuild();
    void writeBatch(std::deque<Job*>& batch);
    // False when the file turned out damaged (nothing of the batch is then kept).
    bool tryWriteBatch(std::deque<Job*>& batch);
    static bool finish(const Job& job);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* prune_ = nullptr;
    long long insertsSincePrune_ = 0;

    std::mutex mutex_;
    std::deque<Job*> pending_;
    bool writing_ = false;  // a request is writing a batch; the file is its alone meanwhile
};

} // namespace leaderboard
