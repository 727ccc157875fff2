#pragma once
// Value tweens and delayed calls, advanced by the engine once a frame after routines.
// A tween waits out its delay, captures its start value, then moves towards its end over
// its duration on game time (or real time with ignoreTimeScale) and, on reaching it, calls
// its on-complete callbacks. Killing stops it where it stands without those callbacks.
// A tween made during a frame first advances in the next frame, as a delayed call does.
// The entry points that make tweens are in Tweens.h.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/tween/Ease.h"

namespace engine {

class Tween {
public:
    // `apply` gets the raw time fraction in [0, 1]; it eases with ease() itself.
    using Apply = std::function<void(const Tween&, float fraction)>;

    Tween(float duration, Apply apply, std::function<void()> onStart = {});

    const std::string& id() const { return id_; }
    const void* target() const { return target_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    bool started() const { return started_; }
    bool complete() const { return complete_; }
    bool killed() const { return killed_; }
    bool active() const { return !complete_ && !killed_; }
    // Seconds played past the delay.
    float elapsed() const { return elapsed_ > delay_ ? static_cast<float>(elapsed_ - delay_) : 0.0f; }

private:
    friend class TweenManager;
    friend class TweenHandle;

    // Returns true when the tween has ended (completed) with this step.
    bool step(float dt);
    void finish();

    std::string id_;
    const void* target_ = nullptr;
    float duration_;
    float delay_ = 0.0f;
    Ease ease_ = Ease::OutQuad;
    bool ignoreTimeScale_ = false;
    Apply apply_;
    std::function<void()> onStart_;
    std::vector<std::function<void()>> onComplete_;
    double elapsed_ = 0.0;
    long long createdFrame_ = -1;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
};

// What the entry points return: settings are chained, e.g.
//   Tweens::Float(0, 1, 2, set).SetId("BloomAnimation").SetIgnoreTimeScale(true);
// Holding a handle after the tween ended is safe.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : tween_(std::move(t)) {}

    TweenHandle& SetId(std::string id);
    TweenHandle& SetTarget(const void* target);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    TweenHandle& OnComplete(std::function<void()> fn);

    bool IsActive() const { return tween_ && tween_->active(); }
    bool IsComplete() const { return tween_ && tween_->complete(); }
    void Kill();
    void Complete();
    const Tween* get() const { return tween_.get(); }

private:
    std::shared_ptr<Tween> tween_;
};

class TweenManager {
public:
    TweenHandle Add(std::shared_ptr<Tween> tween);

    void Update(float deltaTime, float unscaledDeltaTime);

    // Stops without completing; the value stays where it is. Return how many were stopped.
    int Kill(const std::string& id);
    int KillTarget(const void* target);
    void KillAll();
    // Jumps to the end and calls the on-complete callbacks.
    int Complete(const std::string& id);
    int CompleteTarget(const void* target);

    int ActiveCount() const;
    // Tells `want` when each tween needs its next frame: at once while it plays, when its
    // delay ends while it waits (`gameTime`, `realTime`: the clocks now).
    void FramesWanted(double gameTime, double realTime, const std::function<void(const FrameRequest&)>& want) const;
    bool IsTweening(const std::string& id) const;
    bool IsTweeningTarget(const void* target) const;

private:
    void prune();

    std::vector<std::shared_ptr<Tween>> tweens_;
    int updating_ = 0;
};

} // namespace engine
