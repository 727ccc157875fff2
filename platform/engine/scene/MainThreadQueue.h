#pragma once
// Work posted from other threads (network answers, SDK callbacks) and run on the main
// thread between frames, so game code never sees another thread.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> fn) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(fn));
            wake = wake_;
        }
        if (wake) wake();
    }

    // Called on the posting thread after each Post: a backend that sleeps between frames
    // wakes for the work.
    void SetWake(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

    // Runs everything posted so far; work posted while draining waits for the next call.
    void Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& fn : batch) fn();
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::function<void()> wake_;
};

} // namespace engine
