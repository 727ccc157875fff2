/*
 * Keeps all preferences in a map that answers every read, and passes each write on to a writer
 * bound to the file. Opening tries the file for writing, then moves a damaged one aside and
 * salvages it, then settles for reading only, and finally for memory alone. One mutex guards the
 * map, the batch depth and the values not yet handed over. A null writer means nothing reaches a
 * file, yet sets still succeed until Close.
 */
#include "platform/services/PreferencesStore.h"

#include "platform/services/FileWrites.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesFile.h"
#include "platform/services/PreferencesWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace engine {
namespace {

using Failure = PreferencesFile::Failure;

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing and its name is not reused.
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves the file and its journal companions aside under one new name, never over an
// earlier broken copy. Returns the new main path, or empty if nothing could be moved.
std::string moveAside(const std::string& path, std::string& error) {
    std::string base = path + ".broken-" + FileTimestamp();
    std::string target = base;
    // The first free name wins: the plain timestamp, then the same with "-2", "-3" and so on. A
    // lone "-wal" also blocks a name, since the moved file would otherwise be paired with a
    // foreign journal.
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::string moved;
    if (exists(path)) {
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            // Returns before the companions are touched, so a main file that stays put keeps its
            // journal.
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
            // With no main file present, the first companion found stands in as the reported path,
            // so the caller can tell that something was moved.
            if (moved.empty()) moved = target + suffix;
        }
    }
    return moved;
}

// What a damaged file still holds; `lost` counts the rows that could not be read.
PreferenceValues salvage(const std::string& path, size_t& lost) {
    PreferenceValues values;
    lost = 0;
    std::string error;
    bool whole = false;
    // The whole flag is ignored because Salvage reads row by row either way. If the file cannot be
    // opened, the result is empty and lost stays 0.
    if (auto file = PreferencesFile::OpenForReading(path, error, whole)) lost = file->Salvage(values);
    return values;
}

std::string valuesText(size_t n) { return n == 1 ? "1 value" : std::to_string(n) + " values"; }

} // namespace

void PreferencesStore::WriterDeleter::operator()(PreferencesWriter* writer) const { delete writer; }

PreferencesStore::PreferencesStore() : open_(true) {}

PreferencesStore::PreferencesStore(const std::string& path) : path_(path), open_(true) { openFile(path); }

// Runs only from the constructor, so it touches the members without the lock. Each failure kind
// picks the next step: Damaged leads to moving aside and a fresh file, Unwritable to reading in
// place, and the rest to memory only.
void PreferencesStore::openFile(const std::string& path) {
    std::string error;
    Failure failure{};
    std::unique_ptr<PreferencesFile> file = PreferencesFile::OpenForWriting(path, error, failure);
    if (file) {
        std::string readError;
        if (file->ReadAll(values_, readError)) {
            writer_.reset(new PreferencesWriter(std::move(file), path));
            return;
        }
        // It passed its check but a row will not read: damaged after all.
        file.reset();
        // ReadAll inserts rows as it goes, so those read before the failure must be dropped;
        // salvage collects them again from the moved file.
        values_.clear();
        error = readError;
        failure = Failure::Damaged;
    }

    if (failure == Failure::Damaged) {
        std::string moveError;
        movedAside_ = moveAside(path, moveError);
        // An empty path with no error means there was nothing to move, which still allows a fresh
        // file.
        if (movedAside_.empty() && !moveError.empty()) {
            Log::Error("The preferences file " + path + " could not be read (" + error +
                       ") and could not be moved aside (" + moveError + ").");
            // Most likely a folder that refuses writes: read what can be read where it lies.
            failure = Failure::Unwritable;
        } else {
            size_t lost = 0;
            PreferenceValues kept = movedAside_.empty() ? PreferenceValues{} : salvage(movedAside_, lost);
            std::string freshError;
            Failure freshFailure{};
            auto fresh = PreferencesFile::OpenForWriting(path, freshError, freshFailure);
            // The salvaged values are committed before the writer takes the file over. If that
            // write fails, the fresh file is given up and the values stay in memory only.
            if (fresh && !kept.empty() && !fresh->Write(kept, freshError, freshFailure)) fresh.reset();
            if (fresh) {
                std::string said = "The preferences file " + path + " could not be read (" + error + ").";
                if (!movedAside_.empty()) said += " It was moved to " + movedAside_;
                if (kept.empty()) {
                    said += movedAside_.empty() ? " The game starts with fresh preferences."
                                                : " and the game starts with fresh preferences.";
                } else {
                    said += "; " + valuesText(kept.size()) + " could still be read from it and were kept";
                    said += lost > 0 ? " (" + valuesText(lost) + " could not be read and start anew)." : ".";
                }
                Log::Error(said);
                values_ = std::move(kept);
                writer_.reset(new PreferencesWriter(std::move(fresh), path));
                return;
            }
            // No fresh file either: what could be read still shows while the game runs.
            values_ = std::move(kept);
            error = freshError;
            // Other skips the read-only branch below, which would read the file at the original
            // path over the salvaged values.
            failure = Failure::Other;
        }
    }

    if (failure == Failure::Unwritable && exists(path)) {
        // The folder or the disk refuses writes, but what the player has is still there.
        bool whole = false;
        std::string readError;
        if (auto reader = PreferencesFile::OpenForReading(path, readError, whole)) {
            std::string rowError;
            // A file that failed its check goes straight to Salvage. After a ReadAll that broke
            // off, Salvage adds the missing keys, as inserting leaves those already present alone.
            if (!whole || !reader->ReadAll(values_, rowError)) reader->Salvage(values_);
            readOnly_ = true;
            Log::Error("The preferences file " + path + " can be read but not written (" + error +
                       "): your progress is shown, but nothing new will be kept after the game closes.");
            return;
        }
    }

    Log::Error("The preferences file " + path + " could not be opened (" + error +
               "). Progress and settings will not be kept after the game closes.");
    // An empty path marks the store as memory only. It remains open, so sets still work for this
    // run.
    path_.clear();
}

PreferencesStore::~PreferencesStore() {
    // Uninstalled before closing, so that later PlayerPrefs calls find the fallback instead of a
    // store that is shutting down.
    PlayerPrefs::Uninstall(this);
    Close();
}

void PreferencesStore::reportError(const std::string& what) const { Log::Error(what); }

// The caller must hold the mutex and finish with the pointer before releasing it, because a write
// may replace the value and Close destroys it.
const PreferenceValue* PreferencesStore::find(std::string_view key, ValueType type) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    const PreferenceValue* v = find(key, ValueType::Int);
    // The narrowing loses nothing: SetInt stores an int32, and rows loaded as Int were
    // range-checked.
    return v ? static_cast<int32_t>(v->number) : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const PreferenceValue* v = find(key, ValueType::Float);
    return v ? std::bit_cast<float>(static_cast<uint32_t>(v->number)) : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const PreferenceValue* v = find(key, ValueType::String);
    return v ? v->text : std::string(defaultValue);
}

bool PreferencesStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;  // the map keeps them sorted
}

bool PreferencesStore::write(std::string_view key, ValueType type, int64_t number, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!open_) {
        reportError("The preference \"" + std::string(key) + "\" was not stored: the preferences are closed.");
        return false;
    }
    PreferenceValue value{type, number, std::string(text)};
    values_.insert_or_assign(std::string(key), value);
    // In memory-only and read-only stores the write ends here and counts as a success, though it
    // is never saved.
    if (!writer_) return true;
    // Repeated writes to one key within a batch collapse to the last: setting 1, 2, then 3 hands
    // over just 3.
    unhanded_.insert_or_assign(std::string(key), std::move(value));
    if (batchDepth_ == 0) {
        // Handed over under the lock, so the writer receives groups in the order the map saw them.
        writer_->Hand(unhanded_);
        unhanded_.clear();
    }
    return true;
}

bool PreferencesStore::SetInt(std::string_view key, int32_t value) {
    return write(key, ValueType::Int, value, {});
}

// Kept as its bit pattern: SQLite would turn NaN into NULL, and single precision must read
// back bit for bit.
bool PreferencesStore::SetFloat(std::string_view key, float value) {
    // The unsigned pattern widens to a non-negative number: 1.0f becomes 1065353216 and -0.0f
    // becomes 2147483648, both within the range accepted on loading.
    return write(key, ValueType::Float, std::bit_cast<uint32_t>(value), {});
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
    return write(key, ValueType::String, 0, value);
}

void PreferencesStore::beginBatch() {
    std::lock_guard lock(mutex_);
    ++batchDepth_;
}

void PreferencesStore::endBatch() {
    std::lock_guard lock(mutex_);
    // Only the outermost end hands over: with two nested batches the depth goes 2, 1, 0 and the
    // group leaves at 0. After Close there is no writer, so a late end merely lowers the depth.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && writer_) {
        writer_->Hand(unhanded_);
        unhanded_.clear();
    }
}

PreferencesStore::Batch::Batch(PreferencesStore& store) : store_(store) { store_.beginBatch(); }
PreferencesStore::Batch::~Batch() { store_.endBatch(); }

// Without a writer there is nothing to wait for: a memory store reports true, a read-only one
// false. Values held by an open batch are not handed over here.
bool PreferencesStore::Flush() {
    PreferencesWriter* writer;
    {
        std::lock_guard lock(mutex_);
        writer = writer_.get();
    }
    // Waited for outside the lock, so reads and writes go on meanwhile.
    return writer ? writer->Flush() : !readOnly_;
}

void PreferencesStore::Close() {
    std::unique_ptr<PreferencesWriter, WriterDeleter> writer;
    {
        std::lock_guard lock(mutex_);
        // Writes of a batch still open are handed over too, so closing does not drop them.
        if (writer_ && !unhanded_.empty()) writer_->Hand(unhanded_);
        unhanded_.clear();
        // Taking the writer out under the lock makes a second Close harmless, and destroying it
        // after the lock is released keeps other callers from waiting on the disk.
        writer = std::move(writer_);
        values_.clear();
        open_ = false;
    }
    writer.reset();  // commits what is still handed over
}

bool PreferencesStore::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

} // namespace engine
