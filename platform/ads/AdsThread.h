#pragma once
// The ads network's own thread: jobs run one after another, in the order posted. This is
// where completions and handlers are called, as a phone SDK calls them off the frame loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ads {

class AdsThread {
public:
    AdsThread();
    ~AdsThread();
    AdsThread(const AdsThread&) = delete;
    AdsThread& operator=(const AdsThread&) = delete;

    // False once stopped: the job is dropped.
    bool Post(std::function<void()> job);
    // Drops jobs not started yet, waits for the running one, and joins. Idempotent.
    void Stop();
    // Blocks until no job is queued or running. For tests and tools.
    void WaitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace ads
