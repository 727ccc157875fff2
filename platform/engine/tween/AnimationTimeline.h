#pragma once
// One animation an Animator plays: a length, the clock it runs on, events fired when the
// play head passes their time, and pose tracks called with the play head each step.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
    std::function<void()> fn;
};

class AnimationTimeline {
public:
    AnimationTimeline() = default;
    AnimationTimeline(std::string name, float length) : name(std::move(name)), length(length) {}

    std::string name;
    float length = 0.0f;
    TimeBase updateMode = TimeBase::Game;
    bool loop = false;
    // Played when this one ends (not looping); empty: stay at the end.
    std::string next;

    // Events at the same time fire in the order they were added.
    AnimationTimeline& AddEvent(float time, std::string eventName, std::function<void()> fn) {
        AnimationEvent e{time, std::move(eventName), std::move(fn)};
        auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                   [](float t, const AnimationEvent& ev) { return t < ev.time; });
        events_.insert(at, std::move(e));
        return *this;
    }
    AnimationTimeline& AddTrack(std::function<void(float time)> track) {
        tracks_.push_back(std::move(track));
        return *this;
    }
    AnimationTimeline& SetUpdateMode(TimeBase mode) {
        updateMode = mode;
        return *this;
    }
    AnimationTimeline& SetLoop(bool value) {
        loop = value;
        return *this;
    }
    AnimationTimeline& SetNext(std::string timeline) {
        next = std::move(timeline);
        return *this;
    }

    const std::vector<AnimationEvent>& events() const { return events_; }
    const std::vector<std::function<void(float)>>& tracks() const { return tracks_; }

private:
    std::vector<AnimationEvent> events_;
    std::vector<std::function<void(float)>> tracks_;
};

} // namespace engine
