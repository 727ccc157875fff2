#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes once a frame,
// after the frame's updates. A routine waits with
//   co_await NextFrame{};                  // resume next frame
//   co_await WaitForSeconds{s};            // game time: stands still while the time scale is 0
//   co_await WaitForSecondsRealtime{s};    // real time
//   co_await WaitUntil{[]{ return ...; }}; // checked once a frame
//   co_await SomeOtherRoutine(...);        // runs the inner routine to its end first
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/scene/FrameRequest.h"

namespace engine {

struct NextFrame {};
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitUntil { std::function<bool()> condition; };

class Routine {
public:
    enum class WaitKind { None, Frame, GameTime, RealTime, Condition, Inner };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> inner;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine&& innerRoutine);
        ~promise_type() {
            if (inner) inner.destroy();
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Resumes if the wait is over (given the clocks); returns true when finished.
    bool Tick(double gameTime, double realTime);
    // Runs to the first wait.
    void Begin(double gameTime, double realTime);
    // When its wait can end: at a time for the timed waits, else at the next frame.
    FrameRequest FrameWanted() const;

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    static bool TickHandle(std::coroutine_handle<promise_type> h, double gameTime, double realTime);
    static FrameRequest FrameWantedBy(std::coroutine_handle<promise_type> h);

    std::coroutine_handle<promise_type> handle_;
};

// Identifies a started routine so it can be stopped.
struct RoutineHandle {
    long long id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace engine
