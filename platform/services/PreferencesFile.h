#pragma once
// The SQLite file behind the preferences store: opening it (for writing, or only for
// reading when the folder or the disk refuses writes), reading every value, reading back
// what a damaged file still holds, and writing a group of values in one transaction.
// One connection, used by one thread at a time.
#include "platform/services/PreferenceValue.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferencesFile {
public:
    enum class Failure {
        None,
        Damaged,     // the file itself is bad: not a database, not ours, or pages broken
        Unwritable,  // the file may be fine but cannot be written: read-only, full disk, I/O
        Busy,        // another copy of the game holds it
        Other,       // out of memory and the like
    };

    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    // The file checked and ready for writing, created if missing; null with `error` and
    // `failure` set when it cannot be.
    static std::unique_ptr<PreferencesFile> OpenForWriting(const std::string& path, std::string& error,
                                                           Failure& failure);
    // The file for reading only; nothing on the disk is created or changed. `whole` tells
    // whether the file passed its check (else ReadAll may stop early; use Salvage).
    static std::unique_ptr<PreferencesFile> OpenForReading(const std::string& path, std::string& error,
                                                           bool& whole);

    // Every value; false (with `error`) when a row could not be read.
    bool ReadAll(PreferenceValues& values, std::string& error) const;
    // What can still be read from a damaged file, row by row past the broken pages.
    // Returns how many rows could not be read (as far as that is known).
    size_t Salvage(PreferenceValues& values) const;

    // All of them in one transaction, or none; false with `error` and `failure` set.
    bool Write(const PreferenceValues& values, std::string& error, Failure& failure);
    // Folds the write-ahead log back into the main file, as far as readers allow.
    void Checkpoint();

private:
    explicit PreferencesFile(sqlite3* db) : db_(db) {}
    bool exec(const char* sql, std::string& error) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

} // namespace engine
