/*
 * Keeps one score per user and game in SQLite and finds ranks without scanning the scores. Changes
 * go through write as jobs for one writer thread, which commits waiting jobs together; reads
 * borrow a Connection through a Lease and run on the caller's thread. Beside the scores,
 * score_counts holds how many users fall under each byte prefix of a score's order key, so a rank
 * takes at most eight range sums. Scores and counts must change in the same job, or ranks go
 * wrong. A further thread copies the journal into the database file as writes go on.
 */
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "server/ScoreOrder.h"

namespace leaderboard {
namespace {

// Levels of the prefix counts, not of the game: level n covers the top n bytes of the 64-bit order
// key, so eight levels reach the whole key.
constexpr int Levels = 8;
constexpr int BusyTimeoutMs = 5000;

// A score_counts row says how many of a game's users have an order key starting with `prefix` at
// that level. The scores_by_score index has the same order as the top query, so listing the best
// needs no sorting.
const char* const Schema = R"sql(
CREATE TABLE IF NOT EXISTS games(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS scores(
  game INTEGER NOT NULL,
  user TEXT NOT NULL,
  score REAL NOT NULL,
  PRIMARY KEY(game, user)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_score ON scores(game, score DESC, user DESC);
CREATE TABLE IF NOT EXISTS score_counts(
  game INTEGER NOT NULL,
  level INTEGER NOT NULL,
  prefix INTEGER NOT NULL,
  users INTEGER NOT NULL,
  PRIMARY KEY(game, level, prefix)) WITHOUT ROWID;
)sql";

// Prefix of an order key at a level, mapped to a signed integer of the same order.
std::int64_t storedPrefix(std::uint64_t prefix) {
    // SQLite integers are signed, so a plain cast would sort large prefixes below zero. Flipping
    // the top bit sends 0 to the smallest signed value and 2^63 to 0, which keeps range
    // comparisons in SQL right.
    return static_cast<std::int64_t>(prefix ^ (1ull << 63));
}

// Level 1 shifts by 56 and leaves one byte; level 8 shifts by 0 and leaves the full key.
int shiftOf(int level) { return 64 - 8 * level; }

// Owns one prepared statement that is run many times. After stepping through it by hand, call
// reset before the next bind, since SQLite refuses to bind to a statement still in progress.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
            throw StoreUnavailable(std::string("The score database could not prepare a query: ") +
                                   sqlite3_errmsg(db));
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
    // Swapping hands the old statement to `other`, so assigning an empty Statement finalizes the
    // old one when the temporary dies. Connection::close relies on this.
    Statement& operator=(Statement&& other) noexcept {
        std::swap(db_, other.db_);
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, double value) {
        sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        // The string is not copied, so it must stay alive and unchanged until the statement has
        // been stepped and reset.
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        return *this;
    }

    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(rc);
        return false;
    }
    // For inserts that may meet a uniqueness rule: false when they did.
    bool stepUnlessConstraint() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) return true;
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            sqlite3_reset(stmt_);
            return false;
        }
        fail(rc);
        return false;
    }
    void run() {
        while (step()) {
        }
        reset();
    }
    void reset() {
        // Resetting ends the statement's hold on its read snapshot, and clearing the bindings
        // drops pointers to strings that may soon be gone.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        // The text is fetched before its byte count, as the fetch may convert the value and change
        // the count. SQL NULL becomes an empty string.
        const unsigned char* value = sqlite3_column_text(stmt_, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }

private:
    [[noreturn]] void fail(int rc) {
        // The message is copied before the reset, and the reset leaves the statement usable for
        // the next caller after the throw.
        std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            throw StoreUnavailable("The score database stayed busy: " + message);
        }
        throw StoreUnavailable("The score database failed: " + message);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreUnavailable("The score database failed: " + message);
    }
}

} // namespace

// One database handle with the statements prepared on it. The handle has no locking of its own, so
// one thread at a time may use it: the writer thread keeps one, and a Lease lends out the others.
struct SqliteScoreStore::Connection {
    sqlite3* db = nullptr;
    // Mirrors the handle's synchronous setting; false matches the NORMAL set in the constructor.
    bool fullSync = false;
    int insertsSincePrune = 0;

    Statement begin, beginImmediate, commit, rollback;
    Statement savepoint, releaseSavepoint, rollbackToSavepoint;
    int walFrames = 0;  // frames in the journal after this connection's last commit
    Statement syncFull, syncNormal;
    Statement gameId, insertGame, listGames, setBounds;
    Statement selectScore, upsertScore, deleteScore;
    Statement countUp, countDown, dropEmptyCount, sumCounts;
    Statement top;

    explicit Connection(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            // A failed open can still return a handle, and the destructor does not run for an
            // object whose constructor throws, so it is closed here.
            sqlite3_close(db);
            db = nullptr;
            throw StoreUnavailable("The score database \"" + path + "\" could not be opened: " + message);
        }
        try {
            // Set first, so that the statements below wait for other connections and do not fail
            // at once.
            sqlite3_busy_timeout(db, BusyTimeoutMs);
            exec(db, "PRAGMA journal_mode=WAL");
            exec(db, "PRAGMA synchronous=NORMAL");
            // Keeps commits from checkpointing by themselves; writeLoop and checkpointLoop do that
            // work outside the commit.
            exec(db, "PRAGMA wal_autocheckpoint=0");
            exec(db, "PRAGMA foreign_keys=OFF");
            // The write lock is held from the check for missing columns to their creation, so two
            // connections cannot both try to add them.
            exec(db, "BEGIN IMMEDIATE");
            try {
                exec(db, Schema);
                addBoundsColumns();
                exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            begin = Statement(db, "BEGIN");
            beginImmediate = Statement(db, "BEGIN IMMEDIATE");
            commit = Statement(db, "COMMIT");
            rollback = Statement(db, "ROLLBACK");
            savepoint = Statement(db, "SAVEPOINT job");
            releaseSavepoint = Statement(db, "RELEASE job");
            rollbackToSavepoint = Statement(db, "ROLLBACK TO job");
            sqlite3_wal_hook(db, [](void* self, sqlite3*, const char*, int frames) {
                static_cast<Connection*>(self)->walFrames = frames;
                return SQLITE_OK;
            }, this);
            syncFull = Statement(db, "PRAGMA synchronous=FULL");
            syncNormal = Statement(db, "PRAGMA synchronous=NORMAL");
            // Prepared after the schema step, because it names the bounds columns that
            // addBoundsColumns may just have added.
            gameId = Statement(db, "SELECT id, min_score, max_score FROM games WHERE name = ?1");
            setBounds = Statement(db, "UPDATE games SET min_score = ?2, max_score = ?3 WHERE id = ?1");
            deleteScore = Statement(db, "DELETE FROM scores WHERE game = ?1 AND user = ?2");
            insertGame = Statement(db, "INSERT INTO games(name) VALUES(?1) ON CONFLICT(name) DO NOTHING");
            listGames = Statement(db, "SELECT name FROM games ORDER BY name");
            selectScore = Statement(db, "SELECT score FROM scores WHERE game = ?1 AND user = ?2");
            upsertScore = Statement(db,
                "INSERT INTO scores(game, user, score) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(game, user) DO UPDATE SET score = excluded.score");
            countUp = Statement(db,
                "INSERT INTO score_counts(game, level, prefix, users) VALUES(?1, ?2, ?3, 1) "
                "ON CONFLICT(game, level, prefix) DO UPDATE SET users = users + 1");
            countDown = Statement(db,
                "UPDATE score_counts SET users = users - 1 WHERE game = ?1 AND level = ?2 AND prefix = ?3");
            dropEmptyCount = Statement(db,
                "DELETE FROM score_counts WHERE game = ?1 AND level = ?2 AND prefix = ?3 AND users <= 0");
            // The range leaves out its lower end and includes its upper one, as countHigher wants
            // the prefixes above its own up to the last sibling.
            sumCounts = Statement(db,
                "SELECT coalesce(sum(users), 0) FROM score_counts "
                "WHERE game = ?1 AND level = ?2 AND prefix > ?3 AND prefix <= ?4");
            top = Statement(db,
                "SELECT user, score FROM scores WHERE game = ?1 ORDER BY score DESC, user DESC LIMIT ?2");
        } catch (...) {
            // The raw handle has no owner of its own, and ~Connection does not run when the
            // constructor throws.
            close();
            throw;
        }
    }

    ~Connection() { close(); }

    // Files made before games had bounds get the two columns (inside the schema's
    // transaction, so processes opening the file together do it once).
    void addBoundsColumns() {
        bool has = false;
        sqlite3_stmt* info = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('games') WHERE name = 'min_score'", -1, &info,
                               nullptr) == SQLITE_OK) {
            has = sqlite3_step(info) == SQLITE_ROW;
        }
        sqlite3_finalize(info);
        if (!has) {
            // Rows already in the table get NULL here, which findGameRow reads as no bound.
            exec(db, "ALTER TABLE games ADD COLUMN min_score REAL");
            exec(db, "ALTER TABLE games ADD COLUMN max_score REAL");
        }
    }

    void close() {
        // All statements must be finalized before sqlite3_close, which otherwise refuses and
        // leaves the handle open. A Statement added to this struct needs a place in this list.
        begin = {}; beginImmediate = {}; commit = {}; rollback = {};
        savepoint = {}; releaseSavepoint = {}; rollbackToSavepoint = {};
        syncFull = {}; syncNormal = {};
        gameId = {}; insertGame = {}; listGames = {}; setBounds = {};
        selectScore = {}; upsertScore = {}; deleteScore = {};
        countUp = {}; countDown = {}; dropEmptyCount = {}; sumCounts = {};
        top = {};
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Score writes are synced in full; nonce-only writes need no such durability.
    void setFullSync(bool full) {
        if (fullSync == full) return;
        (full ? syncFull : syncNormal).run();
        fullSync = full;
    }

    struct Game {
        std::int64_t id = 0;
        std::optional<double> min, max;
        // Both bounds are inclusive, and a missing one sets no limit: with a minimum of 10 and no
        // maximum, 10 passes and 9.5 does not.
        bool accepts(double score) const { return !(min && score < *min) && !(max && score > *max); }
    };

    std::optional<Game> findGameRow(const std::string& name) {
        gameId.bind(1, name);
        std::optional<Game> game;
        if (gameId.step()) {
            game = Game{gameId.integer(0), std::nullopt, std::nullopt};
            if (!gameId.isNull(1)) game->min = gameId.real(1);
            if (!gameId.isNull(2)) game->max = gameId.real(2);
        }
        // The reset comes after the columns are read, since their values are gone once the
        // statement is reset.
        gameId.reset();
        return game;
    }

    std::optional<std::int64_t> findGame(const std::string& name) {
        auto game = findGameRow(name);
        return game ? std::optional(game->id) : std::nullopt;
    }

    // Takes a user's entry out of the prefix counts.
    void uncount(std::int64_t game, double score) {
        // `score` must be the value that was stored, as its key decides which eight counts go
        // down.
        const std::uint64_t key = ScoreOrderKey(score);
        for (int level = 1; level <= Levels; ++level) {
            const std::uint64_t prefix = key >> shiftOf(level);
            count(countDown, game, level, prefix);
            // A count that has reached zero is deleted, so the table holds no rows for prefixes
            // without users.
            count(dropEmptyCount, game, level, prefix);
        }
    }

    std::vector<RankedScore> listTop(std::int64_t game, int count) {
        std::vector<RankedScore> list;
        // SQLite treats a negative LIMIT as no limit, so a negative count lists every user.
        top.bind(1, game).bind(2, static_cast<std::int64_t>(count));
        while (top.step()) {
            // The rank starts as the place in the list, so ranks skip after a tie: scores 90, 80,
            // 80, 70 get 1, 2, 2, 4, the same as GetRank gives.
            RankedScore entry{top.text(0), top.real(1), static_cast<long long>(list.size()) + 1};
            // The list starts at the top, so a tie with the previous entry shares its rank.
            if (!list.empty() && list.back().Score == entry.Score) entry.Rank = list.back().Rank;
            list.push_back(std::move(entry));
        }
        top.reset();
        return list;
    }

    std::optional<double> findScore(std::int64_t game, const std::string& user) {
        selectScore.bind(1, game).bind(2, user);
        std::optional<double> score;
        if (selectScore.step()) score = selectScore.real(0);
        selectScore.reset();
        return score;
    }

    void count(Statement& statement, std::int64_t game, int level, std::uint64_t prefix) {
        // The three counting statements take game, level and prefix as parameters 1 to 3, which
        // lets them share this helper.
        statement.bind(1, game).bind(2, static_cast<std::int64_t>(level)).bind(3, storedPrefix(prefix));
        statement.run();
    }

    // Moves a user's entry in the prefix counts from the old score (if any) to the new one.
    void recount(std::int64_t game, std::optional<double> oldScore, double newScore) {
        const std::uint64_t newKey = ScoreOrderKey(newScore);
        const std::optional<std::uint64_t> oldKey =
            oldScore ? std::optional(ScoreOrderKey(*oldScore)) : std::nullopt;
        for (int level = 1; level <= Levels; ++level) {
            const int shift = shiftOf(level);
            const std::uint64_t newPrefix = newKey >> shift;
            if (oldKey) {
                const std::uint64_t oldPrefix = *oldKey >> shift;
                // Levels where both keys share a prefix keep their counts. From a key starting
                // 0x1234 to one starting 0x1256, level 1 stays at 0x12, while level 2 and all
                // deeper levels move.
                if (oldPrefix == newPrefix) continue;
                count(countDown, game, level, oldPrefix);
                count(dropEmptyCount, game, level, oldPrefix);
            }
            count(countUp, game, level, newPrefix);
        }
    }

    // Users whose score is strictly higher: at each level, the siblings above our prefix.
    long long countHigher(std::int64_t game, double score) {
        // A higher key first differs from ours at exactly one byte, so it is counted at that level
        // alone. For a key starting 0x1234, level 1 sums prefixes 0x13 to 0xff, level 2 sums
        // 0x1235 to 0x12ff, and so on. This needs ScoreOrderKey to rise with the score and give
        // equal scores equal keys.
        const std::uint64_t key = ScoreOrderKey(score);
        long long higher = 0;
        for (int level = 1; level <= Levels; ++level) {
            const int shift = shiftOf(level);
            const std::uint64_t own = key >> shift;
            // Level 1 has no parent; the general formula would shift a 64-bit value by 64, which
            // C++ leaves undefined.
            const std::uint64_t parent = level == 1 ? 0 : key >> (shift + 8);
            const std::uint64_t last = (parent << 8) | 0xff;
            // A prefix ending in 0xff has no sibling above it, so the query is saved.
            if (own == last) continue;
            sumCounts.bind(1, game)
                .bind(2, static_cast<std::int64_t>(level))
                .bind(3, storedPrefix(own))
                .bind(4, storedPrefix(last));
            if (sumCounts.step()) higher += sumCounts.integer(0);
            sumCounts.reset();
        }
        return higher;
    }

    // Keeps the higher of the stored and the given score; returns the one kept.
    double keepHighest(std::int64_t game, const std::string& user, double score) {
        std::optional<double> old = findScore(game, user);
        // An equal score changes nothing either. With 50 stored, a save of 40 writes nothing and
        // returns 50.
        if (old && !(score > *old)) return *old;
        upsertScore.bind(1, game).bind(2, user).bind(3, score);
        upsertScore.run();
        // Takes the score read before the upsert; without it the user would be counted under both
        // scores.
        recount(game, old, score);
        return score;
    }
};

// Rolls back unless committed, so an exception never leaves a transaction open.
class Transaction {
public:
    // A writer takes the write lock at the start, where the busy timeout applies; a plain BEGIN
    // that turns to writing later can be refused at once if another connection has written
    // meanwhile.
    Transaction(SqliteScoreStore::Connection& c, bool write) : c_(c) {
        (write ? c.beginImmediate : c.begin).run();
    }
    ~Transaction() {
        if (!done_) {
            try {
                // SQLite may already have rolled back after a serious error, which makes this
                // ROLLBACK fail; a destructor must not throw, so that is ignored.
                c_.rollback.run();
            } catch (...) {
            }
        }
    }
    void commit() {
        c_.commit.run();
        // Set only once the commit has succeeded, so a failed commit is still rolled back.
        done_ = true;
    }

private:
    SqliteScoreStore::Connection& c_;
    bool done_ = false;
};

// Borrows a Connection for one scope and returns it even when an exception passes. A Transaction
// on it must be declared after the Lease, so that it ends before the connection goes back.
class SqliteScoreStore::Lease {
public:
    explicit Lease(SqliteScoreStore& store) : store_(store), connection_(store.acquire()) {}
    ~Lease() { store_.release(std::move(connection_)); }
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

private:
    SqliteScoreStore& store_;
    std::unique_ptr<Connection> connection_;
};

SqliteScoreStore::SqliteScoreStore(std::string path) : path_(std::move(path)), nonces_(path_ + "-nonces") {
    // The first connection creates the file and its tables before either thread starts, so an
    // unusable path throws from here, and checkpointLoop finds a file to open. It then waits in
    // the pool for the first reader.
    release(std::make_unique<Connection>(path_));
    auto writer = std::make_unique<Connection>(path_);
    writer_ = std::thread([this, c = std::move(writer)]() mutable { writeLoop(*c); });
    checkpointer_ = std::thread([this] { checkpointLoop(); });
}

SqliteScoreStore::~SqliteScoreStore() {
    {
        std::lock_guard lock(writeMutex_);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep. Jobs already queued are still written before the join returns.
        stopping_ = true;
    }
    writeWake_.notify_all();
    writer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
}

std::unique_ptr<SqliteScoreStore::Connection> SqliteScoreStore::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    // Opened outside the lock, because it is slow. Readers never wait for a connection: the pool
    // grows to the largest number used at once and does not shrink while the store lives.
    return std::make_unique<Connection>(path_);
}

void SqliteScoreStore::release(std::unique_ptr<Connection> connection) {
    if (!connection) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

void SqliteScoreStore::write(bool durable, std::function<void(Connection&)> work) {
    // The job stays on the caller's stack, and `work` may capture the caller's locals by
    // reference, because this thread blocks until the writer is done with it. `work` must not call
    // write itself: the writer thread would wait for itself forever.
    WriteJob job;
    job.durable = durable;
    job.work = std::move(work);
    {
        std::lock_guard lock(writeMutex_);
        if (stopping_) throw StoreUnavailable("The score database is closing");
        pending_.push_back(&job);
    }
    writeWake_.notify_one();
    job.done.acquire();
    // Brings an exception thrown on the writer thread, such as the one for an unknown game, back
    // to the caller.
    if (job.error) std::rethrow_exception(job.error);
}

// Every write waiting at the same moment goes into one transaction, each job in a
// savepoint of its own, so a burst of requests shares one commit (and one sync).
void SqliteScoreStore::writeLoop(Connection& c) {
    constexpr int CheckpointFrames = 2000;
    for (;;) {
        std::deque<WriteJob*> batch;
        {
            std::unique_lock lock(writeMutex_);
            writeWake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // The wait ends with an empty queue only when stopping, so the thread leaves after the
            // last job and not before.
            if (pending_.empty()) {
                // Stopping, and nobody is left waiting: fold the journal back into the file,
                // so a closed store is the one file alone.
                lock.unlock();
                sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
                break;
            }
            batch.swap(pending_);
        }
        bool durable = false;
        // One durable job makes the whole batch durable, as they share a commit.
        for (WriteJob* job : batch) durable = durable || job->durable;
        try {
            // Has to come before the transaction starts, since SQLite does not change the
            // synchronous setting inside one.
            c.setFullSync(durable);
            Transaction tx(c, true);
            for (WriteJob* job : batch) {
                c.savepoint.run();
                try {
                    job->work(c);
                    c.releaseSavepoint.run();
                } catch (...) {
                    job->error = std::current_exception();
                    // ROLLBACK TO undoes the job but keeps the savepoint open, so the RELEASE
                    // after it is needed as well. The other jobs of the batch are kept.
                    c.rollbackToSavepoint.run();
                    c.releaseSavepoint.run();
                }
            }
            tx.commit();
        } catch (...) {
            for (WriteJob* job : batch) {
                // A failed begin or commit fails every job, including those whose own work went
                // well; a job that failed earlier keeps its own reason.
                if (!job->error) job->error = std::current_exception();
            }
        }
        // Callers are let go after the commit, so a normal return from write means the change is
        // in. A job must not be touched once released, as its owner's stack may be gone.
        for (WriteJob* job : batch) job->done.release();
        // Keeps the journal from growing without bound under a steady load; most of the
        // copying has already been done by the checkpointer.
        if (c.walFrames > CheckpointFrames) {
            sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            // The hook sets the count anew at the next commit, so one long journal does not cause
            // a checkpoint on every pass.
            c.walFrames = 0;
        }
    }
}

void SqliteScoreStore::checkpointLoop() {
    sqlite3* db = nullptr;
    // Uses a handle of its own, so its copying does not hold up the writer's connection. If the
    // open fails the thread just ends, and writeLoop's own checkpoint still limits the journal.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    std::unique_lock lock(checkpointMutex_);
    while (!checkpointStopping_) {
        // Wakes about every 200 ms, or at once when the store is closing.
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return checkpointStopping_; });
        if (checkpointStopping_) break;
        // Unlocked during the copy, so the destructor can set the stop flag without waiting for
        // it.
        lock.unlock();
        // Passive: copies what no reader still needs and never blocks writers.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

bool SqliteScoreStore::CreateGame(const std::string& game) {
    bool created = false;
    write(true, [&](Connection& c) {
        // The lookup and the insert are in the same job, so of two callers creating one game, a
        // single one is told it was created.
        created = !c.findGame(game);
        if (created) {
            c.insertGame.bind(1, game);
            c.insertGame.run();
        }
    });
    return created;
}

bool SqliteScoreStore::HasGame(const std::string& game) {
    Lease c(*this);
    return c->findGame(game).has_value();
}

std::vector<std::string> SqliteScoreStore::Games() {
    Lease c(*this);
    std::vector<std::string> names;
    while (c->listGames.step()) names.push_back(c->listGames.text(0));
    c->listGames.reset();
    return names;
}

void SqliteScoreStore::PutScore(const std::string& game, const std::string& user, double score) {
    write(true, [&](Connection& c) {
        auto id = c.findGame(game);
        if (!id) throw std::invalid_argument("There is no game named \"" + game + "\"");
        std::optional<double> old = c.findScore(*id, user);
        // Unlike keepHighest this also lowers a score; only an equal one is skipped, which leaves
        // both tables as they are.
        if (!old || *old != score) {
            c.upsertScore.bind(1, *id).bind(2, user).bind(3, score);
            c.upsertScore.run();
            c.recount(*id, old, score);
        }
    });
}

void SqliteScoreStore::SaveScores(const std::string& game,
                                  const std::vector<std::pair<std::string, double>>& scores) {
    // Splits a long list into transactions so that other writes get their turn: 45000 scores go as
    // 20000, 20000 and 5000. If a later part fails, the earlier ones stay saved.
    constexpr std::size_t Batch = 20000;
    for (std::size_t start = 0; start < scores.size(); start += Batch) {
        write(true, [&](Connection& c) {
            auto id = c.findGame(game);
            if (!id) throw std::invalid_argument("There is no game named \"" + game + "\"");
            for (std::size_t i = start; i < scores.size() && i < start + Batch; ++i) {
                c.keepHighest(*id, scores[i].first, scores[i].second);
            }
        });
    }
}

void SqliteScoreStore::SetScoreBounds(const std::string& game, const ScoreBounds& bounds) {
    write(true, [&](Connection& c) {
        auto id = c.findGame(game);
        if (!id) throw std::invalid_argument("There is no game named \"" + game + "\"");
        // Scores already stored are not checked against the new bounds; SaveScore applies them to
        // what comes in later.
        c.setBounds.bind(1, *id).bind(2, bounds.Min).bind(3, bounds.Max);
        c.setBounds.run();
    });
}

bool SqliteScoreStore::RemoveScore(const std::string& game, const std::string& user) {
    bool removed = false;
    write(true, [&](Connection& c) {
        auto id = c.findGame(game);
        if (!id) throw std::invalid_argument("There is no game named \"" + game + "\"");
        std::optional<double> old = c.findScore(*id, user);
        if (!old) return;
        c.deleteScore.bind(1, *id).bind(2, user);
        c.deleteScore.run();
        // Uses the score read before the delete, so the counts lose exactly the entry that was
        // removed.
        c.uncount(*id, *old);
        removed = true;
    });
    return removed;
}

std::vector<RankedScore> SqliteScoreStore::ListTop(const std::string& game, int count) {
    Lease c(*this);
    auto id = c->findGame(game);
    if (!id) throw std::invalid_argument("There is no game named \"" + game + "\"");
    return c->listTop(*id, count);
}

StoreStatus SqliteScoreStore::SaveScore(const RequestNonce& nonce, const std::string& game,
                                        const std::string& user, double score, double& best) {
    {
        // The scope returns the connection before the waits on the nonce file and the writer.
        // Checking the game and bounds first means a save refused here does not use up its nonce.
        Lease c(*this);
        auto found = c->findGameRow(game);
        if (!found) return StoreStatus::UnknownGame;
        if (!found->accepts(score)) return StoreStatus::OutOfBounds;
    }
    // A replay is refused before it can change anything; a crash between the two steps
    // loses only an unconfirmed save.
    if (!nonces_.Use(nonce)) return StoreStatus::Replayed;
    StoreStatus status = StoreStatus::Ok;
    write(true, [&](Connection& c) {
        // Looked up again inside the write transaction, because the id from the first check
        // belongs to an earlier snapshot.
        auto id = c.findGame(game);
        if (!id) {
            status = StoreStatus::UnknownGame;
        } else {
            // Receives the score now stored, which is the older one if that was higher; with any
            // other status `best` is left as it was.
            best = c.keepHighest(*id, user, score);
        }
    });
    return status;
}

StoreStatus SqliteScoreStore::GetRank(const RequestNonce& nonce, const std::string& game,
                                      const std::string& user, std::optional<RankedScore>& found) {
    Lease c(*this);
    auto id = c->findGame(game);
    if (!id) return StoreStatus::UnknownGame;
    // A nonce without a value skips the log, so such a lookup can be repeated freely. An unknown
    // game is answered before the nonce is used.
    if (!nonce.Value.empty() && !nonces_.Use(nonce)) return StoreStatus::Replayed;
    // One read snapshot, so the score and the count of higher scores agree.
    Transaction tx(*c, false);
    // A user without a score is not an error: the status is Ok and `found` stays empty.
    found.reset();
    if (auto score = c->findScore(*id, user)) {
        // One more than the number of strictly higher scores, so ties share a rank: among 90, 80,
        // 80, 70 both 80s get 2 and the 70 gets 4.
        found = RankedScore{user, *score, 1 + c->countHigher(*id, *score)};
    }
    tx.commit();
    return StoreStatus::Ok;
}

StoreStatus SqliteScoreStore::GetTop(const RequestNonce& nonce, const std::string& game, int count,
                                     std::vector<RankedScore>& top) {
    Lease c(*this);
    auto id = c->findGame(game);
    if (!id) return StoreStatus::UnknownGame;
    if (!nonce.Value.empty() && !nonces_.Use(nonce)) return StoreStatus::Replayed;
    // A single query sees a single snapshot, so no transaction is needed here, unlike in GetRank.
    top = c->listTop(*id, count);
    return StoreStatus::Ok;
}

} // namespace leaderboard
