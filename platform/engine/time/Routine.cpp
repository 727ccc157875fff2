/*
 * Turns each co_await into a wait stored in the coroutine's promise, and resumes the coroutine
 * once that wait is over. The await_transform overloads write the wait while the body is running,
 * TickHandle tests it on later ticks, and FrameWantedBy reads it to tell when a tick can next be
 * of use. A routine awaiting another owns its handle, so both walks recurse down that chain.
 */
#include "platform/engine/time/Routine.h"

#include "platform/engine/scene/Engine.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::GameTime;
    // The end is fixed as an absolute time: waiting 0.5 s at game time 10 gives 10.5, and the
    // first tick at or past that resumes.
    until = Engine::Current().time().time + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    until = Engine::Current().time().realtimeSinceStartup + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Condition;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& innerRoutine) {
    if (inner) inner.destroy();
    // Takes over the coroutine frame and leaves innerRoutine empty, so its destructor does not
    // destroy what is still running.
    inner = std::exchange(innerRoutine.handle_, {});
    wait = WaitKind::Inner;
    // The inner routine starts at once, as a plain call would.
    if (inner) inner.resume();
    return {};
}

bool Routine::TickHandle(std::coroutine_handle<promise_type> h, double gameTime, double realTime) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame: ready = true; break;
    case WaitKind::GameTime: ready = gameTime >= p.until; break;
    case WaitKind::RealTime: ready = realTime >= p.until; break;
    case WaitKind::Condition: ready = !p.condition || p.condition(); break;
    case WaitKind::Inner:
        // The inner routine is ticked first; if it finishes now, the outer one resumes in this
        // same tick.
        if (p.inner && !TickHandle(p.inner, gameTime, realTime)) return false;
        ready = true;
        break;
    }
    if (!ready) return false;
    if (p.inner) {
        p.inner.destroy();
        p.inner = {};
    }
    // The old wait is cleared before resuming, because the body stores its next wait during
    // resume() and clearing afterwards would wipe it.
    p.wait = WaitKind::None;
    p.condition = nullptr;
    h.resume();
    return h.done();
}

bool Routine::Tick(double gameTime, double realTime) { return TickHandle(handle_, gameTime, realTime); }

FrameRequest Routine::FrameWantedBy(std::coroutine_handle<promise_type> h) {
    if (!h || h.done()) return FrameRequest::None();
    const auto& p = h.promise();
    switch (p.wait) {
    case WaitKind::GameTime: return FrameRequest::At(p.until, TimeBase::Game);
    case WaitKind::RealTime: return FrameRequest::At(p.until, TimeBase::Real);
    case WaitKind::Inner:
        if (p.inner && !p.inner.done()) return FrameWantedBy(p.inner);
        return FrameRequest::Now();
    default: return FrameRequest::Now();  // a condition can only be asked once a frame
    }
}

FrameRequest Routine::FrameWanted() const { return FrameWantedBy(handle_); }

void Routine::Begin(double, double) {
    // The body has not run yet, since initial_suspend holds it; the clocks go unused because a
    // wait reads the engine's own.
    if (handle_ && !handle_.done()) handle_.resume();
}

} // namespace engine
