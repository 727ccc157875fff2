/*
 * Runs posted jobs one at a time on a single worker thread. One mutex guards the queue and both
 * flags; one condition wakes the worker, the other wakes those waiting for idle. Jobs run with the
 * mutex released, so a job may post another.
 */
#include "platform/ads/AdsThread.h"

namespace ads {

// The thread is the last member declared, so the mutex, conditions and flags exist before run()
// uses them.
AdsThread::AdsThread() : thread_([this] { run(); }) {}

AdsThread::~AdsThread() { Stop(); }

bool AdsThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void AdsThread::Stop() {
    // Declared outside the lock, so dropped jobs and their captures are destroyed after the mutex
    // is released.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    idle_.notify_all();
    // A job may call Stop() itself; a thread cannot join itself, so the join is skipped there.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void AdsThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !busy_); });
}

void AdsThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock as the pop, so WaitIdle() cannot see an empty queue while
            // the job is still to run.
            busy_ = true;
        }
        job();
        job = nullptr;  // whatever it captured goes on this thread, before idle is reported
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
    idle_.notify_all();
}

} // namespace ads
