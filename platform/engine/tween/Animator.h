#pragma once
// Plays timelines, started by name or by triggers. A trigger stays set until the next
// animator step consumes it (or ResetTrigger clears it); triggers set since the last step
// are taken in the order they were set, each starting its timeline, so the last one wins.
// A trigger that starts nothing stays set. Starting a timeline stops the one playing: its
// remaining events do not fire.
//
// A timeline starts at time 0 in the step that takes its trigger; events at 0 fire then.
// Each later step moves the play head by the step's time (game or unscaled, as the timeline
// says, times speed) and fires, in order and once each, every event the head passed, even
// when one long step passes several. The animator steps after the frame's updates, routines
// and tweens, and only while active and enabled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/tween/AnimationTimeline.h"
#include "platform/engine/scene/Component.h"

namespace engine {

class Animator : public Component {
public:
    float speed = 1.0f;
    // Played when the animator first wakes, if set (the rest pose).
    std::string defaultTimeline;

    AnimationTimeline& AddTimeline(std::string name, float length);
    AnimationTimeline* FindTimeline(const std::string& name);
    // The timeline a trigger starts.
    void MapTrigger(std::string trigger, std::string timeline);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Starts a timeline now (from 0, events at 0 firing at once). False if there is none so named.
    bool Play(const std::string& timeline);
    void Stop();

    bool isPlaying() const { return current_ != nullptr && playing_; }
    const std::string& currentTimeline() const;
    float time() const { return head_; }

    void Advance(float deltaTime, float unscaledDeltaTime);

    void Awake() override;
    void OnDestroy() override;
    // Every frame while a timeline plays on a clock that moves, or a trigger waits to start one.
    FrameRequest FrameWanted() const override;
    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void start(AnimationTimeline* t);
    // Moves the head from `from` to `to` (within the timeline), firing passed events.
    // Returns false if an event switched timelines.
    bool sweep(float from, float to, bool includeFrom);
    void pose();

    std::vector<std::unique_ptr<AnimationTimeline>> timelines_;
    std::map<std::string, std::string> triggerMap_;
    std::vector<std::string> triggers_;
    AnimationTimeline* current_ = nullptr;
    float head_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;  // a looping timeline wrapped; its time-0 events are due
    long long generation_ = 0;
    bool registered_ = false;
};

} // namespace engine
