#include "platform/services/PreferencesFile.h"

#include <cstdint>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace engine {
namespace {

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";  // no declared type: SQLite keeps each value exactly as bound

constexpr const char* UpsertSql =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* SelectAllSql = "SELECT key, type, value FROM preferences";
// The table's own pages only: a broken index must not hide the rows.
constexpr const char* RowidsSql = "SELECT rowid FROM preferences NOT INDEXED WHERE rowid > ?1 ORDER BY rowid";
constexpr const char* RowSql = "SELECT key, type, value FROM preferences NOT INDEXED WHERE rowid = ?1";

using Failure = PreferencesFile::Failure;

Failure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_OK: return Failure::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Failure::Busy;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_FULL:
        case SQLITE_IOERR: return Failure::Unwritable;
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return Failure::Other;
        default: return Failure::Damaged;
    }
}

// A null pointer would bind SQL NULL, so an empty text needs a real empty string.
void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Key, type, value at columns 0..2. A row whose value does not fit its type is kept as
// Unknown, so it still exists but reads as every default.
std::pair<std::string, PreferenceValue> decodeRow(sqlite3_stmt* stmt) {
    const auto* k = sqlite3_column_text(stmt, 0);
    std::string key(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    PreferenceValue v;
    v.type = PreferenceValue::Type::Unknown;
    const int type = sqlite3_column_int(stmt, 1);
    const int column = sqlite3_column_type(stmt, 2);
    if (type == static_cast<int>(PreferenceValue::Type::Int) && column == SQLITE_INTEGER) {
        sqlite3_int64 n = sqlite3_column_int64(stmt, 2);
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            v.type = PreferenceValue::Type::Int;
            v.number = n;
        }
    } else if (type == static_cast<int>(PreferenceValue::Type::Float) && column == SQLITE_INTEGER) {
        sqlite3_int64 bits = sqlite3_column_int64(stmt, 2);
        if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max()) {
            v.type = PreferenceValue::Type::Float;
            v.number = bits;
        }
    } else if (type == static_cast<int>(PreferenceValue::Type::String) && column == SQLITE_TEXT) {
        const auto* t = sqlite3_column_text(stmt, 2);
        v.type = PreferenceValue::Type::String;
        v.text.assign(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    return {std::move(key), std::move(v)};
}

// Runs PRAGMA quick_check: SQLITE_OK with `verdict` "ok" for a sound file.
int quickCheck(sqlite3* db, std::string& verdict) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        return sqlite3_extended_errcode(db);
    }
    int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW && sqlite3_column_text(check, 0)) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    int code = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(check);
    return code;
}

bool hasTable(sqlite3* db) {
    sqlite3_stmt* probe = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", -1,
                           &probe, nullptr) == SQLITE_OK) {
        found = sqlite3_step(probe) == SQLITE_ROW;
    }
    sqlite3_finalize(probe);
    return found;
}

// SQLite's URI form of a path: only these characters mean something there.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + query;
}

} // namespace

PreferencesFile::~PreferencesFile() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PreferencesFile::exec(const char* sql, std::string& error) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

std::unique_ptr<PreferencesFile> PreferencesFile::OpenForWriting(const std::string& path, std::string& error,
                                                                 Failure& failure) {
    failure = Failure::None;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        failure = db ? classify(rc) : Failure::Other;
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<PreferencesFile> file(new PreferencesFile(db));
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db, 2000);
    auto fail = [&](int code, std::string what) {
        error = std::move(what);
        failure = classify(code);
        return nullptr;
    };

    // Everything up to the schema check only reads, so a file that turns out to be
    // damaged or someone else's is moved aside exactly as it was found.
    std::string verdict;
    if (int rc = quickCheck(db, verdict); rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "damaged: " + verdict);

    auto prepare = [&] {
        sqlite3_stmt* select = nullptr;
        bool ok = sqlite3_prepare_v2(db, SelectAllSql, -1, &select, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, UpsertSql, -1, &file->upsert_, nullptr) == SQLITE_OK;
        sqlite3_finalize(select);
        if (ok) return true;
        int code = sqlite3_extended_errcode(db);
        if ((code & 0xff) == SQLITE_ERROR) code = SQLITE_CORRUPT;  // a schema that is not ours
        fail(code, std::string("unexpected contents: ") + sqlite3_errmsg(db));
        return false;
    };
    // A table of this name with other columns was not written by the game.
    if (hasTable(db)) {
        if (!prepare()) return nullptr;
        sqlite3_finalize(file->upsert_);
        file->upsert_ = nullptr;
    }

    // WAL where the file system allows it, else SQLite keeps its rollback journal;
    // with synchronous=FULL either way survives a crash or power loss at any point.
    std::string what;
    if (!file->exec("PRAGMA journal_mode=WAL", what) || !file->exec("PRAGMA synchronous=FULL", what) ||
        !file->exec(SchemaSql, what)) {
        return fail(sqlite3_extended_errcode(db), what);
    }
    if (!prepare()) return nullptr;
    return file;
}

std::unique_ptr<PreferencesFile> PreferencesFile::OpenForReading(const std::string& path, std::string& error,
                                                                 bool& whole) {
    whole = false;
    // A folder that refuses writes cannot take the write-ahead log's shared-memory file;
    // then the file is read as it lies on the disk.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close_v2(db);
            continue;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        std::string verdict;
        rc = quickCheck(db, verdict);
        if (rc != SQLITE_OK && classify(rc) != Failure::Damaged) {
            error = sqlite3_errmsg(db);
            sqlite3_close_v2(db);
            continue;
        }
        whole = rc == SQLITE_OK && verdict == "ok";
        if (!whole) error = rc == SQLITE_OK ? "damaged: " + verdict : sqlite3_errmsg(db);
        return std::unique_ptr<PreferencesFile>(new PreferencesFile(db));
    }
    return nullptr;
}

bool PreferencesFile::ReadAll(PreferenceValues& values, std::string& error) const {
    if (!hasTable(db_)) return true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, SelectAllSql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) values.insert(decodeRow(stmt));
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

size_t PreferencesFile::Salvage(PreferenceValues& values) const {
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* row = nullptr;
    size_t lost = 0;
    if (sqlite3_prepare_v2(db_, RowidsSql, -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, RowSql, -1, &row, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        sqlite3_finalize(row);
        return 0;
    }
    // A broken table page ends a scan; the next one starts past it, by ever larger steps
    // while it keeps landing on the same page.
    std::vector<sqlite3_int64> rowids;
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 step = 1;
    for (int restarts = 0; restarts < 64; ++restarts) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, after);
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            after = sqlite3_column_int64(scan, 0);
            rowids.push_back(after);
            step = 1;
        }
        if (rc == SQLITE_DONE) break;
        ++lost;
        if (after > std::numeric_limits<sqlite3_int64>::max() - step) break;
        after += step;
        step *= 2;
    }
    for (sqlite3_int64 id : rowids) {
        sqlite3_reset(row);
        sqlite3_bind_int64(row, 1, id);
        if (sqlite3_step(row) == SQLITE_ROW) {
            values.insert(decodeRow(row));
        } else {
            ++lost;  // an overflow page of a long value, most likely
        }
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(row);
    return lost;
}

bool PreferencesFile::Write(const PreferenceValues& values, std::string& error, Failure& failure) {
    failure = Failure::None;
    if (!upsert_) {
        error = "the file is open for reading only";
        failure = Failure::Unwritable;
        return false;
    }
    auto fail = [&] {
        const int code = sqlite3_extended_errcode(db_);
        error = sqlite3_errmsg(db_);
        failure = classify(code);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const auto& [key, value] : values) {
        if (value.type == PreferenceValue::Type::Unknown) continue;
        bindText(upsert_, 1, key);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
        if (value.type == PreferenceValue::Type::String) bindText(upsert_, 3, value.text);
        else sqlite3_bind_int64(upsert_, 3, value.number);
        if (sqlite3_step(upsert_) != SQLITE_DONE) return fail();
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

void PreferencesFile::Checkpoint() {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

} // namespace engine
