#pragma once
// The persistent preferences store: typed values (int32, float, string) under text keys,
// kept in one SQLite file. Every write is committed before the call returns, so a crash
// or a kill at any moment loses no finished write and leaves a readable file.
// A file that cannot be read is moved aside (kept for the curious) and a fresh store used.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferencesStore {
public:
    // A store that lives in memory only and is gone with the process.
    PreferencesStore();
    // The store kept in this file, created if missing.
    explicit PreferencesStore(const std::string& path);
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // An absent key, or one holding another type, reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A write replaces whatever the key held, of any type. False when it could not be
    // stored (already logged).
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Every key held, sorted; for diagnostics and tests.
    std::vector<std::string> Keys() const;

    // Writes are already durable; this only folds the journal back into the main file.
    void Flush();
    // Releases the file. Afterwards reads give defaults and writes are refused.
    void Close();

    bool IsOpen() const;
    // The file in use; empty for a store in memory.
    const std::string& Path() const { return path_; }
    // Where a damaged file was moved at opening; empty if none was.
    const std::string& MovedAsidePath() const { return movedAside_; }

private:
    enum class ValueType : int { Int = 0, Float = 1, String = 2 };

    // On failure, `damaged` tells whether the file itself is bad (rather than busy or
    // the disk failing).
    bool open(const std::string& target, std::string& error, bool& damaged);
    void finalize();
    bool write(std::string_view key, ValueType type, int64_t number, std::string_view text);
    // Runs the lookup; on a hit returns true with the row's type and the statement
    // positioned on it. The caller must reset the statement.
    bool lookup(std::string_view key, ValueType& type) const;
    void reportError(const std::string& what) const;

    mutable std::mutex mutex_;
    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

} // namespace engine
