/*
 * Plays one timeline at a time by moving a play head, firing the events it passes and then calling
 * the pose tracks. Advance first turns waiting triggers into starts, and otherwise moves the head
 * by the step. Events and tracks are free to call Play or Stop in the middle of this, so each
 * start or stop raises generation_, and code that called out compares it and gives up if it
 * changed.
 */
#include "platform/engine/tween/Animator.h"

#include <algorithm>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/time/Time.h"

namespace engine {

AnimationTimeline& Animator::AddTimeline(std::string name, float length) {
    // Each timeline has its own allocation, so the returned reference and current_ stay valid when
    // the vector grows. With duplicate names FindTimeline returns the one added first.
    timelines_.push_back(std::make_unique<AnimationTimeline>(std::move(name), length));
    return *timelines_.back();
}

AnimationTimeline* Animator::FindTimeline(const std::string& name) {
    for (auto& t : timelines_)
        if (t->name == name) return t.get();
    return nullptr;
}

void Animator::MapTrigger(std::string trigger, std::string timeline) { triggerMap_[std::move(trigger)] = std::move(timeline); }

void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

const std::string& Animator::currentTimeline() const {
    static const std::string none;
    return current_ ? current_->name : none;
}

bool Animator::Play(const std::string& timeline) {
    AnimationTimeline* t = FindTimeline(timeline);
    if (!t) return false;
    start(t);
    return true;
}

void Animator::Stop() {
    ++generation_;
    current_ = nullptr;
    playing_ = false;
    head_ = 0.0f;
}

void Animator::start(AnimationTimeline* t) {
    // Raised before anything fires, so that a sweep or pose still running for the previous
    // timeline sees that it has been replaced.
    long long gen = ++generation_;
    current_ = t;
    head_ = 0.0f;
    playing_ = true;
    fresh_ = false;
    // Both ends are 0 and the start is included, so just the events at time 0 fire.
    if (!sweep(0.0f, 0.0f, true)) return;
    pose();
    if (gen != generation_) return;
    if (t->length <= 0.0f) {
        // Nothing but its time-0 events and pose.
        if (!sweep(0.0f, t->length, false)) return;
        playing_ = false;
        // A timeline naming itself as next is not restarted; with no length it would recurse here
        // without end.
        if (!t->next.empty() && t->next != t->name) Play(t->next);
    }
}

bool Animator::sweep(float from, float to, bool includeFrom) {
    long long gen = generation_;
    AnimationTimeline* t = current_;
    // Indexes, not iterators: an event may add events to its own timeline.
    for (size_t i = 0; i < t->events().size(); ++i) {
        const AnimationEvent& e = t->events()[i];
        // The start is normally excluded because the previous sweep ended on it: going from 0.2 to
        // 0.5 skips an event at 0.2 and fires one at 0.5.
        bool passed = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!passed) continue;
        // Copied because the event may add events, and the vector could then move and leave e
        // dangling.
        auto fn = e.fn;
        if (fn) fn();
        if (gen != generation_) return false;
    }
    return true;
}

void Animator::pose() {
    if (!current_) return;
    // A copy, so a track may add tracks while the loop runs.
    auto tracks = current_->tracks();
    for (auto& track : tracks)
        if (track) track(head_);
}

FrameRequest Animator::FrameWanted() const {
    for (const std::string& name : triggers_) {
        auto it = triggerMap_.find(name);
        // A trigger that leads to no timeline stays set, so asking for frames on its account would
        // never end.
        if (it == triggerMap_.end()) continue;
        for (const auto& t : timelines_)
            if (t->name == it->second) return FrameRequest::Now();
    }
    if (!current_ || !playing_ || speed <= 0.0f) return FrameRequest::None();
    if (current_->updateMode == TimeBase::Game && Time::timeScale() <= 0.0f) return FrameRequest::None();
    return FrameRequest::Now();
}

void Animator::Advance(float deltaTime, float unscaledDeltaTime) {
    if (!isActiveAndEnabled()) return;

    if (!triggers_.empty()) {
        // Taken out first, so that triggers set by events during start() collect in an empty list
        // and are not handled in this loop.
        std::vector<std::string> pending = std::move(triggers_);
        triggers_.clear();
        std::vector<std::string> unused;
        bool started = false;
        for (const std::string& name : pending) {
            auto it = triggerMap_.find(name);
            AnimationTimeline* t = it == triggerMap_.end() ? nullptr : FindTimeline(it->second);
            if (!t) {
                unused.push_back(name);
                continue;
            }
            start(t);
            started = true;
        }
        // Triggers set by the events just fired wait for the next step, after the unused ones.
        for (auto& n : triggers_) unused.push_back(n);
        triggers_.clear();
        // Merging through IsTriggerSet keeps each name in the list once.
        for (auto& n : unused)
            if (!IsTriggerSet(n)) triggers_.push_back(n);
        // A timeline started in this step stays at 0; the step's time passed before it began.
        if (started) return;
    }

    if (!current_ || !playing_) return;
    AnimationTimeline* t = current_;
    float step = (t->updateMode == TimeBase::Real ? unscaledDeltaTime : deltaTime) * speed;
    if (step <= 0.0f) return;

    if (!t->loop || t->length <= 0.0f) {
        float to = std::min(head_ + step, t->length);
        // Without the snap, a head at 0.999999 of length 1 would need another step to fire the end
        // events and finish.
        if (t->length - to < 1e-5f) to = t->length;  // summed frame times fall a hair short
        // If an event switched timelines, start() or Stop() has already set head_, and writing it
        // here would spoil that.
        if (!sweep(head_, to, false)) return;
        head_ = to;
        long long gen = generation_;
        pose();
        if (gen != generation_) return;
        if (head_ >= t->length) {
            playing_ = false;
            // Time left over is dropped: at 0.9 of length 1, a step of 0.3 starts the next
            // timeline at 0, not 0.2.
            if (!t->next.empty() && t->next != t->name) Play(t->next);
        }
        return;
    }

    // Looping: wrap as often as the step covers, firing each lap's events.
    float remaining = step;
    // With length 1 and head 0.9, a step of 0.3 sweeps 0.9 to 1, wraps, then sweeps 0 to 0.2 with
    // time 0 included. The lap limit bounds the work when the length is tiny against the step; the
    // rest is dropped.
    for (int laps = 0; remaining > 0.0f && laps < 10000; ++laps) {
        float seg = std::min(remaining, t->length - head_);
        if (!sweep(head_, head_ + seg, fresh_)) return;
        head_ += seg;
        remaining -= seg;
        fresh_ = false;
        if (head_ >= t->length) {
            head_ = 0.0f;
            // Kept in a member because a step may end exactly on the wrap, leaving those events to
            // the next Advance.
            fresh_ = true;  // the next lap's time-0 events are still to fire
        }
    }
    // Tracks are called once with the final head, however many laps went by.
    pose();
}

void Animator::Awake() {
    gameObject().scene().engine().RegisterAnimator(this);
    registered_ = true;
    if (!defaultTimeline.empty()) Play(defaultTimeline);
}

void Animator::OnDestroy() {
    // Awake may not have run, and then there is nothing to unregister.
    if (registered_) gameObject().scene().engine().UnregisterAnimator(this);
    registered_ = false;
}

bool Animator::InspectField(std::string_view field, std::string& out) const {
    // An unknown field returns false and leaves out untouched.
    if (field == "timeline") out = currentTimeline();
    else if (field == "isPlaying") out = InspectFormat::Of(isPlaying());
    else if (field == "time") out = InspectFormat::Of(head_);
    else return false;
    return true;
}

} // namespace engine
