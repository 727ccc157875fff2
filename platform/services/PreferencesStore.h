#pragma once
// The persistent preferences store: typed values (int32, float, string) under text keys,
// kept in one SQLite file. Reads are served from memory and see every write at once;
// writes reach the file on a thread of their own (PreferencesWriter), so no frame waits
// for the disk. Flush() waits until they are there; a kill loses at most the writes of
// the last moments, and never leaves a half-written group (see Batch).
//
// At opening: a damaged file is moved aside (kept for the curious) and what can still be
// read from it is copied into a fresh file; a file that cannot be written (read-only
// folder, full disk) is read, so the progress shows, and nothing new is kept.
#include "platform/services/PreferenceValue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferencesWriter;

class PreferencesStore {
public:
    // A store that lives in memory only and is gone with the process.
    PreferencesStore();
    // The store kept in this file, created if missing.
    explicit PreferencesStore(const std::string& path);
    // Stores what is still on its way.
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Writes made while one lives reach the file together, when the outermost ends: a
    // kill keeps all of them or none. Reads see them at once.
    class Batch {
    public:
        explicit Batch(PreferencesStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferencesStore& store_;
    };

    // An absent key, or one holding another type, reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A write replaces whatever the key held, of any type. False when the store is closed
    // (already logged); a file that refuses the write says so in the log.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Every key held, sorted; for diagnostics and tests.
    std::vector<std::string> Keys() const;

    // Waits until every write made so far (outside an open batch) is in the file, and
    // folds the journal back into it. False when the file refused them.
    bool Flush();
    // Stores what is on its way and releases the file. Afterwards reads give defaults and
    // writes are refused.
    void Close();

    bool IsOpen() const;
    // The file could only be read: the progress shows, nothing new is kept.
    bool IsReadOnly() const { return readOnly_; }
    // The file in use; empty for a store in memory.
    const std::string& Path() const { return path_; }
    // Where a damaged file was moved at opening; empty if none was.
    const std::string& MovedAsidePath() const { return movedAside_; }

private:
    using ValueType = PreferenceValue::Type;

    bool write(std::string_view key, ValueType type, int64_t number, std::string_view text);
    const PreferenceValue* find(std::string_view key, ValueType type) const;
    void reportError(const std::string& what) const;
    void openFile(const std::string& path);
    void beginBatch();
    void endBatch();

    mutable std::mutex mutex_;
    std::string path_;
    std::string movedAside_;
    bool open_ = false;
    bool readOnly_ = false;
    PreferenceValues values_;     // what every read sees
    PreferenceValues unhanded_;   // written since the last hand-over (an open batch)
    int batchDepth_ = 0;
    // Defined where the writer is: the browser's store has none.
    struct WriterDeleter {
        void operator()(PreferencesWriter* writer) const;
    };
    std::unique_ptr<PreferencesWriter, WriterDeleter> writer_;
};

} // namespace engine
