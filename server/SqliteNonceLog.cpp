/*
 * Remembers used nonces in a SQLite table, where an insert refused by the primary key is what
 * reveals a replay. Use queues a job; a thread that finds nobody writing takes the whole queue
 * through writeBatch, wakes the others and hands the writer's role to the first job queued
 * meanwhile. `mutex_` guards the queue and `writing_`, while the database handle and its
 * statements belong to the thread holding that role. Damage met during a write leads to rebuild
 * and a second attempt.
 */
#include "server/SqliteNonceLog.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace leaderboard {
namespace {

constexpr int BusyTimeoutMs = 5000;
constexpr long long PruneEvery = 1024;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The low byte is the primary result code, so extended codes match too: 779 (SQLITE_CORRUPT_INDEX)
// & 0xff is 11, SQLITE_CORRUPT.
bool damaged(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

} // namespace

SqliteNonceLog::SqliteNonceLog(std::string path) : path_(std::move(path)) {
    try {
        open();
    } catch (const StoreUnavailable&) {
        // Losing the nonces of the last minutes only reopens a short replay window.
        rebuild();
    }
}

void SqliteNonceLog::rebuild() {
    close();
    // The side files go as well, since a leftover journal could be applied to the new database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    try {
        open();
    } catch (...) {
        close();  // a failed open still leaves a handle to free
        throw;
    }
}

SqliteNonceLog::~SqliteNonceLog() { close(); }

void SqliteNonceLog::open() {
    auto fail = [this](const std::string& what) {
        throw StoreUnavailable("The nonce file \"" + path_ + "\" " + what + ": " +
                               (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    };
    // SQLite's own locking is off for this handle, so it must stay with one thread at a time. A
    // failed open keeps `db_` for the error text and for close.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail("could not be opened");
    }
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=OFF;"
        "CREATE TABLE IF NOT EXISTS nonces(nonce TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS nonces_by_expiry ON nonces(expires);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) fail("could not be set up");
    // The file holds minutes of nonces at most, so checking it whole costs little.
    std::string verdict;
    const int checked = sqlite3_exec(
        db_, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            // quick_check answers with the single row "ok" or with rows of problems; the first row
            // is enough to tell.
            if (text.empty() && values[0]) text = values[0];
            return 0;
        },
        &verdict, nullptr);
    if (checked != SQLITE_OK || verdict != "ok") fail("is damaged");
    if (sqlite3_prepare_v2(db_, "INSERT INTO nonces(nonce, expires) VALUES(?1, ?2)", -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM nonces WHERE expires < ?1", -1, &prune_, nullptr) != SQLITE_OK) {
        fail("could not be read");
    }
}

void SqliteNonceLog::close() {
    // Statements go before the handle, because sqlite3_close refuses while any remain. Finalizing
    // null does nothing, so close may run twice.
    sqlite3_finalize(insert_);
    sqlite3_finalize(prune_);
    insert_ = prune_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteNonceLog::Use(const RequestNonce& nonce) {
    Job job;
    job.nonce = &nonce;
    std::unique_lock lock(mutex_);
    // The job lives on this thread's stack, so Use must not return before the job has been
    // answered.
    pending_.push_back(&job);
    if (writing_) {
        lock.unlock();
        job.wake.acquire();
        if (job.done) return finish(job);
        lock.lock();  // chosen to write the next batch, which holds this nonce too
    }
    writing_ = true;
    std::deque<Job*> batch;
    batch.swap(pending_);
    lock.unlock();
    try {
        writeBatch(batch);
    } catch (const std::exception& error) {
        for (Job* failed : batch) failed->error = error.what();
    }
    lock.lock();
    for (Job* written : batch) written->done = true;
    // The next batch is written by one of its own requests, so no thread waits idle.
    Job* next = pending_.empty() ? nullptr : pending_.front();
    // When there is a next writer, `writing_` stays true, so newcomers queue behind it. If A
    // writes alone while B and C arrive, A wakes B, and B writes both B and C.
    if (!next) writing_ = false;
    lock.unlock();
    // Once released, a job may vanish with its thread's stack, so it is not touched again. `next`
    // is still blocked and therefore valid.
    for (Job* written : batch) {
        if (written != &job) written->wake.release();
    }
    if (next) next->wake.release();
    return finish(job);
}

bool SqliteNonceLog::finish(const Job& job) {
    if (!job.error.empty()) throw StoreUnavailable(job.error);
    return job.fresh;
}

void SqliteNonceLog::writeBatch(std::deque<Job*>& batch) {
    if (tryWriteBatch(batch)) return;
    try {
        rebuild();
    } catch (const StoreUnavailable& error) {
        for (Job* job : batch) job->error = error.what();
        return;
    }
    // Clears what the first attempt left, since finish throws on any error text.
    for (Job* job : batch) job->error.clear();
    tryWriteBatch(batch);
}

// Every nonce waiting at the same moment goes into one transaction.
bool SqliteNonceLog::tryWriteBatch(std::deque<Job*>& batch) {
    if (!db_) {
        for (Job* job : batch) job->error = "The nonce file \"" + path_ + "\" could not be opened";
        return true;
    }
    auto failAll = [&](const std::string& error) {
        for (Job* job : batch) {
            job->fresh = false;
            job->error = error;
        }
    };
    // Takes the write lock at once, so waiting for another process happens here, for up to 5
    // seconds, and not halfway through the batch.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (damaged(rc)) return false;
        failAll(std::string("The nonce file is busy: ") + sqlite3_errmsg(db_));
        return true;
    }
    const std::int64_t now = nowMs();
    insertsSincePrune_ += static_cast<long long>(batch.size());
    if (insertsSincePrune_ >= PruneEvery) {
        insertsSincePrune_ = 0;
        sqlite3_bind_int64(prune_, 1, now);
        rc = sqlite3_step(prune_);
        sqlite3_reset(prune_);
        if (damaged(rc)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    for (Job* job : batch) {
        // SQLite keeps a pointer to the text, not a copy. It stays valid because the nonce's owner
        // is blocked in Use until the batch is done.
        sqlite3_bind_text(insert_, 1, job->nonce->Value.data(), static_cast<int>(job->nonce->Value.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 2, now + job->nonce->KeepFor.count());
        const int rc = sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        if (rc == SQLITE_DONE) {
            job->fresh = true;
        } else if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            // The conflict undoes this insert alone and the transaction goes on. Of two equal
            // nonces in one batch, the first is fresh and the second is not; an expired nonce not
            // yet pruned still counts as used.
            job->fresh = false;
        } else {
            // Copied now, because the ROLLBACK replaces the handle's error message.
            std::string error = std::string("The nonce file failed: ") + sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            if (damaged(rc)) return false;
            failAll(error);
            return true;
        }
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = std::string("The nonce file failed: ") + sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (damaged(rc)) return false;
        // Jobs already marked fresh are turned back, as none of their inserts was kept.
        failAll(error);
    }
    return true;
}

} // namespace leaderboard
