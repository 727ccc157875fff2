// The ads network's "thread" in the browser, which has no threads: jobs run in order on
// the page's event loop, each soon after it is posted and never inside a frame, which is
// what the SDK's callers expect of its own thread.
#include "platform/ads/AdsThread.h"

#include <emscripten.h>

#include <set>

namespace ads {
namespace {

// A run scheduled for a thread object that is gone by then finds it missing here.
std::set<AdsThread*>& live() {
    static std::set<AdsThread*> threads;
    return threads;
}

} // namespace

AdsThread::AdsThread() { live().insert(this); }

AdsThread::~AdsThread() {
    Stop();
    live().erase(this);
}

bool AdsThread::Post(std::function<void()> job) {
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
    if (!busy_) {
        busy_ = true;  // a run is scheduled
        emscripten_async_call(
            [](void* self) {
                auto* thread = static_cast<AdsThread*>(self);
                if (live().count(thread)) thread->run();
            },
            this, 0);
    }
    return true;
}

void AdsThread::Stop() {
    stopping_ = true;
    jobs_.clear();
}

void AdsThread::WaitIdle() {
    while (!stopping_ && !jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
    }
}

void AdsThread::run() {
    busy_ = false;
    while (!stopping_ && !jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
    }
}

} // namespace ads
