/*
 * Moves preference values from callers to the disk through one worker thread. Hand() merges values
 * into handed_ under mutex_ and wakes run(), which takes the whole map as a batch and writes it
 * with the mutex released. Two counters tie the sides together: handedCount_ grows with each
 * non-empty hand-over, and finishedCount_ follows once the batch holding it has ended, which is
 * what Flush() waits for.
 */
#include "platform/services/PreferencesWriter.h"

#include "platform/services/Log.h"

namespace engine {

PreferencesWriter::PreferencesWriter(std::unique_ptr<PreferencesFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), thread_([this] { run(); }) {}

PreferencesWriter::~PreferencesWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The thread uses the other members until run() returns, so they may only be destroyed after
    // this join.
    thread_.join();
}

void PreferencesWriter::Hand(const PreferenceValues& values) {
    if (values.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : values) handed_.insert_or_assign(key, value);
        ++handedCount_;
    }
    wake_.notify_one();
}

bool PreferencesWriter::Flush() {
    std::unique_lock lock(mutex_);
    const uint64_t target = handedCount_;
    checkpointWanted_ = true;
    wake_.notify_one();
    // Waiting releases the mutex, without which run() could not take the batch.
    done_.wait(lock, [&] { return finishedCount_ >= target && !checkpointWanted_; });
    return !lastFailed_;
}

void PreferencesWriter::run() {
    PreferenceValues retry;  // a failed commit's values, tried again with the next
    bool reported = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !handed_.empty() || checkpointWanted_; });
        if (handed_.empty() && stopping_ && !checkpointWanted_) break;
        PreferenceValues batch = std::move(retry);
        retry.clear();
        // Newer values replace those of a failed commit: a retry of {a: 1} and a hand-over of {a:
        // 2, b: 3} give {a: 2, b: 3}.
        for (auto& [key, value] : handed_) batch.insert_or_assign(key, std::move(value));
        handed_.clear();
        // Hand() may run during the write, so the count is taken together with the batch; later
        // hand-overs belong to the next round.
        const uint64_t upTo = handedCount_;
        const bool checkpoint = checkpointWanted_;
        lock.unlock();

        bool ok = true;
        std::string error;
        PreferencesFile::Failure failure{};
        if (!batch.empty()) ok = file_->Write(batch, error, failure);
        if (ok && checkpoint) file_->Checkpoint();
        if (!ok) {
            if (!reported) {
                Log::Error("The preferences could not be stored in " + path_ + " (" + error +
                           "); the game keeps them while it runs and tries again with the next change.");
                reported = true;
            }
            retry = std::move(batch);
        } else if (reported && !batch.empty()) {
            // An empty batch wrote nothing and so proves nothing about the disk, hence the check
            // above.
            Log::Info("The preferences are stored in " + path_ + " again.");
            reported = false;
        }

        lock.lock();
        finishedCount_ = upTo;
        lastFailed_ = !ok;
        if (checkpoint) checkpointWanted_ = false;
        done_.notify_all();
        // Stopping with a disk that refuses: what could not be stored stays unstored.
        if (stopping_ && !ok && handed_.empty()) break;
    }
}

} // namespace engine
