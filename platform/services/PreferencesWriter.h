#pragma once
// Keeps the preferences file up to date on a thread of its own, so no frame waits for the
// disk. Values handed over together are committed together, in the order handed; values
// handed while the thread is busy are merged into its next commit (a key's newest value
// wins), which keeps a burst of saves to a few commits. A commit that fails (full disk) is
// logged once and its values are tried again with the next one.
#include "platform/services/PreferencesFile.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class PreferencesWriter {
public:
    PreferencesWriter(std::unique_ptr<PreferencesFile> file, std::string path);
    // Commits what is still handed over, then ends the thread.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter&) = delete;
    PreferencesWriter& operator=(const PreferencesWriter&) = delete;

    // Never waits for the disk.
    void Hand(const PreferenceValues& values);
    // Waits until everything handed so far has been committed; false when a commit failed.
    bool Flush();

private:
    void run();

    std::unique_ptr<PreferencesFile> file_;  // used by the thread only
    const std::string path_;

    std::mutex mutex_;
    std::condition_variable wake_;   // new values, or stopping
    std::condition_variable done_;   // a commit has ended
    PreferenceValues handed_;        // not yet taken by the thread
    uint64_t handedCount_ = 0;       // hand-overs so far
    uint64_t finishedCount_ = 0;     // hand-overs whose commit has ended
    bool lastFailed_ = false;
    bool checkpointWanted_ = false;
    bool stopping_ = false;
    std::thread thread_;             // last: starts once the rest is ready
};

} // namespace engine
