#include "platform/services/PreferencesStore.h"

#include "platform/services/FileWrites.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>

namespace engine {
namespace {

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";  // no declared type: SQLite keeps each value exactly as bound

constexpr const char* SelectSql = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* UpsertSql =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves the file and its journal companions aside under one new name, never over an
// earlier broken copy. Returns the new main path, or empty if nothing could be moved.
std::string moveAside(const std::string& path, std::string& error) {
    std::string base = path + ".broken-" + FileTimestamp();
    std::string target = base;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::string moved;
    if (exists(path)) {
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            error = std::strerror(errno);
            return {};
        }
        moved = target;
    }
    // A journal left beside a fresh file would be replayed into it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string companion = path + suffix;
        if (exists(companion)) {
            if (std::rename(companion.c_str(), (target + suffix).c_str()) != 0) {
                std::remove(companion.c_str());
            }
            if (moved.empty()) moved = target + suffix;
        }
    }
    return moved;
}

// A null pointer would bind SQL NULL, so an empty view needs a real empty string.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

} // namespace

PreferencesStore::PreferencesStore() {
    std::string error;
    bool damaged = false;
    if (!open(":memory:", error, damaged)) {
        finalize();
        reportError("Could not create the preferences in memory: " + error);
    }
}

PreferencesStore::PreferencesStore(const std::string& path) : path_(path) {
    std::string error;
    bool damaged = false;
    if (open(path, error, damaged)) return;
    finalize();

    if (damaged) {
        std::string moveError;
        movedAside_ = moveAside(path, moveError);
        if (!movedAside_.empty()) {
            Log::Error("The preferences file " + path + " could not be read (" + error +
                       "). It was moved to " + movedAside_ +
                       " and the game starts with fresh preferences.");
        } else if (!moveError.empty()) {
            Log::Error("The preferences file " + path + " could not be read (" + error +
                       ") and could not be moved aside (" + moveError + ").");
        }
        std::string freshError;
        if (moveError.empty() && open(path, freshError, damaged)) return;
        finalize();
        if (!freshError.empty()) error = freshError;
    }
    Log::Error("The preferences file " + path + " could not be opened (" + error +
               "). Progress and settings will not be kept after the game closes.");
    path_.clear();
    std::string memoryError;
    if (!open(":memory:", memoryError, damaged)) {
        finalize();
        reportError("Could not create the preferences in memory: " + memoryError);
    }
}

PreferencesStore::~PreferencesStore() {
    PlayerPrefs::Uninstall(this);
    Close();
}

bool PreferencesStore::open(const std::string& target, std::string& error, bool& damaged) {
    damaged = false;
    // Only a file that is itself bad is moved aside; one that is busy (another copy of the
    // game) or a disk that fails is left alone.
    auto failed = [&](int code, const std::string& what) {
        error = what;
        switch (code & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_IOERR:
            case SQLITE_FULL:
            case SQLITE_INTERRUPT: damaged = false; break;
            default: damaged = true; break;
        }
        return false;
    };
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
        return failed(rc, db_ ? sqlite3_errmsg(db_) : "out of memory");
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(db_, 2000);

    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
            std::string what = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return failed(sqlite3_extended_errcode(db_), what);
        }
        return true;
    };

    // Everything up to the schema check only reads, so a file that turns out to be
    // damaged or someone else's is moved aside exactly as it was found.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        return failed(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    }
    int rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : std::string();
    int code = sqlite3_extended_errcode(db_);
    std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return failed(code, message);
    if (verdict != "ok") return failed(SQLITE_CORRUPT, "damaged: " + verdict);

    auto prepareStatements = [&] {
        if (sqlite3_prepare_v2(db_, SelectSql, -1, &select_, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, UpsertSql, -1, &upsert_, nullptr) == SQLITE_OK) {
            return true;
        }
        int code = sqlite3_extended_errcode(db_);
        if ((code & 0xff) == SQLITE_ERROR) code = SQLITE_CORRUPT;  // a schema that is not ours
        return failed(code, std::string("unexpected contents: ") + sqlite3_errmsg(db_));
    };
    // A table of this name with other columns was not written by the game.
    sqlite3_stmt* probe = nullptr;
    bool hasTable = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'",
                           -1, &probe, nullptr) == SQLITE_OK) {
        hasTable = sqlite3_step(probe) == SQLITE_ROW;
    }
    sqlite3_finalize(probe);
    if (hasTable) {
        if (!prepareStatements()) return false;
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        select_ = upsert_ = nullptr;
    }

    // WAL where the file system allows it, else SQLite keeps its rollback journal;
    // with synchronous=FULL either way survives a crash or power loss at any point.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;
    if (!exec(SchemaSql)) return false;
    if (!prepareStatements()) return false;
    return true;
}

void PreferencesStore::finalize() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferencesStore::reportError(const std::string& what) const { Log::Error(what); }

bool PreferencesStore::lookup(std::string_view key, ValueType& type) const {
    if (!select_) return false;
    bindText(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        type = static_cast<ValueType>(sqlite3_column_int(select_, 0));
        return true;
    }
    if (rc != SQLITE_DONE) {
        reportError("Could not read the preference \"" + std::string(key) + "\" (" +
                    sqlite3_errmsg(db_) + "); using its default.");
    }
    return false;
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    ValueType type{};
    int32_t result = defaultValue;
    if (lookup(key, type) && type == ValueType::Int &&
        sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            result = static_cast<int32_t>(v);
        }
    }
    if (select_) sqlite3_reset(select_);
    return result;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    ValueType type{};
    float result = defaultValue;
    if (lookup(key, type) && type == ValueType::Float &&
        sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
        sqlite3_int64 bits = sqlite3_column_int64(select_, 1);
        if (bits >= 0 && bits <= std::numeric_limits<uint32_t>::max()) {
            result = std::bit_cast<float>(static_cast<uint32_t>(bits));
        }
    }
    if (select_) sqlite3_reset(select_);
    return result;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    ValueType type{};
    std::string result(defaultValue);
    if (lookup(key, type) && type == ValueType::String &&
        sqlite3_column_type(select_, 1) == SQLITE_TEXT) {
        const auto* text = sqlite3_column_text(select_, 1);
        int size = sqlite3_column_bytes(select_, 1);
        result.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(size));
    }
    if (select_) sqlite3_reset(select_);
    return result;
}

bool PreferencesStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ValueType type{};
    bool found = lookup(key, type);
    if (select_) sqlite3_reset(select_);
    return found;
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    if (!db_) return keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM preferences ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
        return keys;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        keys.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                          static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return keys;
}

bool PreferencesStore::write(std::string_view key, ValueType type, int64_t number, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!upsert_) {
        reportError("The preference \"" + std::string(key) + "\" was not stored: the preferences are closed.");
        return false;
    }
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    if (type == ValueType::String) {
        bindText(upsert_, 3, text);
    } else {
        sqlite3_bind_int64(upsert_, 3, number);
    }
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        reportError("The preference \"" + std::string(key) + "\" could not be stored (" +
                    sqlite3_errmsg(db_) + ").");
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

bool PreferencesStore::SetInt(std::string_view key, int32_t value) {
    return write(key, ValueType::Int, value, {});
}

// Stored as its bit pattern: SQLite would turn NaN into NULL, and single precision
// must read back bit for bit.
bool PreferencesStore::SetFloat(std::string_view key, float value) {
    return write(key, ValueType::Float, std::bit_cast<uint32_t>(value), {});
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
    return write(key, ValueType::String, 0, value);
}

void PreferencesStore::Flush() {
    std::lock_guard lock(mutex_);
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void PreferencesStore::Close() {
    std::lock_guard lock(mutex_);
    finalize();
}

bool PreferencesStore::IsOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

} // namespace engine
