/*
 * Runs the game frame by frame over a list of registered components. Frame polls the host, moves
 * the clocks, then runs Start, fixed steps, Update, delayed calls, routines, tweens, animators and
 * LateUpdate before it flushes destroyed objects and presents. Callbacks may change the lists
 * being walked, so removed entries are nulled or marked dead and erased after the pass.
 * FrameWanted works out from the same lists when the next frame is needed, and Shutdown ends
 * everything in an order that keeps owners alive for their callbacks.
 */
#include "platform/engine/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/tween/Animator.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/widgets/ScreenLayout.h"
#include "platform/services/PlayerPrefs.h"

namespace engine {
namespace {
// Engines nest: each one remembers its predecessor and restores it, so they must be destroyed in
// reverse order of creation.
Engine* g_current = nullptr;
}

Engine::Engine(Backend& backend) : backend_(&backend), previous_(g_current) {
    // Comes before the scene is built, so that code run during construction can already call
    // Current().
    g_current = this;
    scene_ = std::make_unique<Scene>(*this);
    tweens_ = std::make_unique<TweenManager>();
    startNow_ = lastNow_ = backend_->Now();
    layoutScreen_ = {static_cast<float>(backend_->ScreenWidth()), static_cast<float>(backend_->ScreenHeight())};
}

void Engine::FollowScreenSize() {
    const Vector2 now{static_cast<float>(backend_->ScreenWidth()), static_cast<float>(backend_->ScreenHeight())};
    if (now.x == layoutScreen_.x && now.y == layoutScreen_.y) return;
    const Vector2 before = layoutScreen_;
    layoutScreen_ = now;
    ScreenLayout::Follow(*scene_, before, now);
}

Engine::~Engine() {
    // Must come first, as the quit and destroy callbacks still need the scene, the tweens and
    // Current().
    Shutdown();
    scene_.reset();
    tweens_.reset();
    g_current = previous_;
}

// Aborts when no engine exists; ask HasCurrent() first where that can happen.
Engine& Engine::Current() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no engine is running\n");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Register(Component* c) { components_.push_back(c); }

// Leaves a null in place of the entry, because erasing would shift the indices of a pass in
// progress. Frame removes the nulls at its end.
void Engine::Unregister(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) {
        *it = nullptr;
        componentsDirty_ = true;
    }
}

template <class Fn>
void Engine::forEachLive(Fn&& fn) {
    // Index loop: components added during the pass join at the end and are seen this pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Tested afresh at each index, so a component disabled or destroyed by an earlier callback
        // is skipped in the same pass.
        if (c && !c->destroyed_ && c->enabledNow_) fn(c);
    }
}

void Engine::sendFocus(bool focus) {
    hasFocus_ = focus;
    // Two passes: the focus handlers finish before the first pause handler runs.
    forEachLive([&](Component* c) { c->OnApplicationFocus(focus); });
    forEachLive([&](Component* c) { c->OnApplicationPause(!focus); });
    // A phone may end an app in the background without a word: what was saved must be on
    // the disk before then.
    if (!focus) PlayerPrefs::Save();
}

void Engine::Frame() {
    if (shutDown_) return;
    mainThread_.Drain();

    InputEvents events;
    backend_->PollEvents(events);
    FollowScreenSize();
    input_.BeginFrame(events);
    if (events.focusChanges > 0) windowFocus_ = events.focus;
    // Going to the background overrides a focus gain reported in the same poll.
    if (events.background) windowFocus_ = false;
    if ((windowFocus_ && !covered_) != hasFocus_) sendFocus(windowFocus_ && !covered_);
    // Out of focus already (the window lost it first, or an ad covers the game): going to
    // the background is still the last chance to save, so the loss is told again.
    else if (events.background) sendFocus(false);
    if (events.quit) quitRequested_ = true;

    double now = backend_->Now();
    double frameStart = now;
    // The first frame has no predecessor, so time spent loading since construction does not count
    // as a step.
    float raw = firstFrame_ ? 0.0f : static_cast<float>(now - lastNow_);
    if (raw < 0.0f) raw = 0.0f;
    lastNow_ = now;
    firstFrame_ = false;
    // With a maximum of 0.1, a stall of 2 seconds moves game time by at most 0.1 at normal speed,
    // while realtimeSinceStartup takes the full 2.
    float capped = std::min(raw, time_.maximumDeltaTime);
    time_.realtimeSinceStartup = now - startNow_;
    time_.unscaledDeltaTime = capped;
    time_.unscaledTime += capped;
    float scaled = capped * time_.timeScale;
    time_.frameCount++;

    forEachLive([](Component* c) {
        if (!c->started_) {
            // Marked before the call, so Start can't run twice.
            c->started_ = true;
            c->Start();
        }
    });

    // Fixed steps fill the game time that passed; the clock advances step by step inside.
    double frameEndTime = time_.time + scaled;
    time_.fixedAccumulator += scaled;
    time_.inFixedTimeStep = true;
    // FixedUpdate reads the fixed step as deltaTime; the frame's own value is put back after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small
    // slack stops rounding from delaying a step that is due, and the test for a positive step
    // prevents an endless loop.
    while (time_.fixedDeltaTime > 0.0f && time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-9) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        // Fixed time can run ahead of the frame by rounding, so the game clock is held at the
        // frame's end.
        time_.time = std::min(time_.fixedTime, frameEndTime);
        forEachLive([](Component* c) { c->FixedUpdate(); });
    }
    time_.inFixedTimeStep = false;
    time_.time = frameEndTime;
    time_.deltaTime = scaled;

    forEachLive([](Component* c) { c->Update(); });
    runInvokes();
    runRoutines();
    // Both durations are passed on, so that tweens which ignore the time scale can use the
    // unscaled one.
    tweens_->Update(scaled, capped);
    for (size_t i = 0; i < animators_.size(); ++i)
        if (animators_[i]) animators_[i]->Advance(scaled, capped);
    forEachLive([](Component* c) { c->LateUpdate(); });

    // Waits until the callbacks are done, so objects destroyed during the frame stay in memory
    // until here. Compacting afterwards also clears the nulls this step leaves.
    scene_->flushDestroyed();
    if (componentsDirty_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        componentsDirty_ = false;
    }

    backend_->Present(*this);
    backend_->WaitForNextFrame(pacing_, frameStart);
}

// Gathers the requests of components, routines, delayed calls and tweens and returns the soonest.
// A returned time is on the backend's clock, the one Now() reads, not in seconds since startup.
FrameRequest Engine::FrameWanted() const {
    if (shutDown_) return FrameRequest::None();
    if (firstFrame_ || quitRequested_ || !mainThread_.Empty() || input_.busy()) return FrameRequest::Now();
    const double realNow = time_.realtimeSinceStartup;
    // Game time takes at most maximumDeltaTime from a frame, so a later wait on it is met
    // in steps.
    const double latest = lastNow_ + static_cast<double>(time_.maximumDeltaTime);
    FrameRequest soonest;
    auto want = [&](const FrameRequest& r, bool frameTimed) {
        if (r.kind != FrameRequest::Kind::At) {
            soonest = FrameRequest::Sooner(soonest, r);
            return;
        }
        // Game time is stretched by the scale: at time 10 and scale 0.5, a call due at 12 is 4
        // real seconds away. The cap then brings that forward to one maximum step, and the next
        // frame asks again.
        double at;
        if (r.base == TimeBase::Real) {
            at = lastNow_ + (r.at - realNow);
        } else {
            if (time_.timeScale <= 0.0f) return;  // game time stands still
            at = lastNow_ + (r.at - time_.time) / static_cast<double>(time_.timeScale);
            frameTimed = true;
        }
        if (frameTimed) at = std::min(at, latest);
        soonest = FrameRequest::Sooner(soonest, at <= lastNow_ ? FrameRequest::Now() : FrameRequest::At(at, TimeBase::Real));
    };
    for (Component* c : components_) {
        if (!c || c->destroyed_ || !c->enabledNow_) continue;
        // A component still waiting for Start needs a frame at once.
        if (!c->started_) return FrameRequest::Now();
        want(c->FrameWanted(), false);
        if (soonest.now()) return soonest;
    }
    for (const auto& r : routines_)
        if (!r.dead) want(r.routine->FrameWanted(), false);
    for (const auto& i : invokes_)
        if (!i.dead) want(FrameRequest::At(i.due, i.base), false);
    // Tweens count their time in frame times, even those that ignore the time scale.
    tweens_->FramesWanted(time_.time, realNow, [&](const FrameRequest& r) { want(r, true); });
    return soonest;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Quit handlers run while everything is alive, and saving follows so that what they store
    // reaches the disk.
    forEachLive([](Component* c) { c->OnApplicationQuit(); });
    PlayerPrefs::Save();
    shutDown_ = true;
    tweens_->KillAll();
    // Routine frames go before the objects they may point into.
    routines_.clear();
    invokes_.clear();
    scene_->destroyAll();
    // Cleared again because destroy callbacks may have started routines or scheduled calls.
    routines_.clear();
    invokes_.clear();
    components_.clear();
    animators_.clear();
    mainThread_.Drain();
}

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    long long id = nextRoutine_++;
    auto r = std::make_unique<Routine>(std::move(routine));
    // The routine lives on the heap, so this pointer holds even if Begin starts others and the
    // list reallocates.
    Routine* raw = r.get();
    routines_.push_back(RoutineEntry{id, owner, std::move(r)});
    raw->Begin(time_.time, time_.realtimeSinceStartup);
    if (raw->done()) {
        // Looked up by id, since the entry may have moved while Begin ran.
        for (auto& e : routines_)
            if (e.id == id) e.dead = true;
    }
    return RoutineHandle{id};
}

// Only marks the entry: a routine may stop itself while running, and erasing it would destroy the
// frame being executed.
void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& e : routines_)
        if (e.id == handle.id) e.dead = true;
}

void Engine::StopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner) e.dead = true;
}

void Engine::runRoutines() {
    // New routines started during the pass begin next frame's pass (they already ran to their first wait).
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        Routine* r = routines_[i].routine.get();
        long long id = routines_[i].id;
        bool finished = r->Tick(time_.time, time_.realtimeSinceStartup);
        if (finished) {
            for (auto& e : routines_)
                if (e.id == id) e.dead = true;
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.dead; }),
                    routines_.end());
}

void Engine::AddInvoke(Component* owner, const std::string& name, std::function<void()> fn, float delay,
                       TimeBase base) {
    // The due time is absolute on the chosen clock, so a game-time call waits while the scale is
    // 0. Negative delays count as 0.
    double now = base == TimeBase::Game ? time_.time : time_.realtimeSinceStartup;
    invokes_.push_back(InvokeEntry{owner, name, std::move(fn), now + std::max(0.0f, delay), base});
}

void Engine::CancelInvokes(Component* owner, const std::string* name) {
    for (auto& e : invokes_)
        if (e.owner == owner && (!name || e.name == *name)) e.dead = true;
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (!e.dead && e.owner == owner && e.name == name) return true;
    return false;
}

void Engine::runInvokes() {
    // Calls added during the pass wait for the next one, so a call that reschedules itself with no
    // delay can't loop forever.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].dead) continue;
        double now = invokes_[i].base == TimeBase::Game ? time_.time : time_.realtimeSinceStartup;
        if (now + 1e-9 < invokes_[i].due) continue;
        // A call on an inactive component still runs, as a scheduled call does in the editor.
        auto fn = std::move(invokes_[i].fn);
        // The function is moved out and the entry retired before the call, because fn may add
        // entries and move the list. Inside fn, IsInvoking no longer counts this call.
        invokes_[i].dead = true;
        if (fn) fn();
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.dead; }),
                   invokes_.end());
}

void Engine::RegisterAnimator(Animator* a) { animators_.push_back(a); }

void Engine::UnregisterAnimator(Animator* a) {
    // Nulled in place, as in Unregister, since the animator loop in Frame may be running.
    for (auto& p : animators_)
        if (p == a) {
            p = nullptr;
            componentsDirty_ = true;
        }
}

} // namespace engine
