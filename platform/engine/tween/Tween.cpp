/*
 * Advances timed values and runs their callbacks. The manager shares ownership of its tweens with
 * the handles and steps them in each update; a step waits out the delay, runs the start hook once,
 * applies the fraction and hands over to finish at the end. Completing a tween early goes straight
 * to finish, so both routes keep the order of start, apply and callbacks. Ending only sets a flag,
 * and prune drops ended tweens once no update is running, because callbacks may call back into the
 * manager.
 */
#include "platform/engine/tween/Tween.h"

#include <algorithm>

#include "platform/engine/scene/Engine.h"

namespace engine {
namespace {
long long currentFrame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }
}

Tween::Tween(float duration, Apply apply, std::function<void()> onStart)
    : duration_(duration > 0.0f ? duration : 0.0f), apply_(std::move(apply)), onStart_(std::move(onStart)) {}

bool Tween::step(float dt) {
    if (!active()) return false;
    elapsed_ += dt;
    if (elapsed_ < static_cast<double>(delay_) - 1e-6) return false;
    if (!started_) {
        started_ = true;
        if (onStart_) onStart_();
        if (!active()) return false;  // the start hook may kill it
    }
    // Time beyond the delay counts: elapsed 0.6 with delay 0.5 and duration 0.4 gives a fraction
    // of 0.25.
    double played = elapsed_ - delay_;
    // Frame times are single precision; their sum falls a hair short of a whole duration.
    if (played >= static_cast<double>(duration_) - 1e-6) {
        finish();
        return true;
    }
    if (apply_) apply_(*this, duration_ > 0.0f ? static_cast<float>(played / duration_) : 1.0f);
    return false;
}

void Tween::finish() {
    if (!active()) return;
    // Completed before it began: the start hook must still run, since apply may rely on the start
    // value it captures.
    if (!started_) {
        started_ = true;
        if (onStart_) onStart_();
        if (!active()) return;
    }
    if (apply_) apply_(*this, 1.0f);
    if (!active()) return;
    // Set before the callbacks run, so a nested finish returns at once and a kill no longer marks
    // the tween.
    complete_ = true;
    // Moved out first: a callback may start tweens or kill this one.
    auto callbacks = std::move(onComplete_);
    onComplete_.clear();
    for (auto& fn : callbacks)
        if (fn) fn();
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (tween_) tween_->id_ = std::move(id);
    return *this;
}
TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (tween_) tween_->target_ = target;
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (tween_) tween_->ease_ = ease;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (tween_) tween_->delay_ = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (tween_) tween_->ignoreTimeScale_ = ignore;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    // Callbacks run in the order added; one added after completion is stored but not called.
    if (tween_ && fn) tween_->onComplete_.push_back(std::move(fn));
    return *this;
}
void TweenHandle::Kill() {
    // A completed tween is not marked killed, so the two flags exclude each other.
    if (tween_) tween_->killed_ = tween_->killed_ || !tween_->complete_;
}
void TweenHandle::Complete() {
    if (tween_) tween_->finish();
}

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    // Update skips tweens stamped with its own frame, so one made in a callback waits for the next
    // frame.
    tween->createdFrame_ = currentFrame();
    tweens_.push_back(tween);
    return TweenHandle(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    long long frame = currentFrame();
    // A counter, so nested updates also hold back prune; erasing meanwhile would shift the indices
    // of the running loop.
    ++updating_;
    // Index loop over the tweens there were at the start: callbacks may add more.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // A copy, because a callback that adds tweens may reallocate the vector.
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t->active() || t->createdFrame_ == frame) continue;
        t->step(t->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime);
    }
    --updating_;
    prune();
}

void TweenManager::prune() {
    if (updating_ > 0) return;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->active(); }),
                  tweens_.end());
}

int TweenManager::Kill(const std::string& id) {
    int n = 0;
    for (auto& t : tweens_)
        if (t->active() && t->id_ == id) {
            t->killed_ = true;
            ++n;
        }
    prune();
    return n;
}

int TweenManager::KillTarget(const void* target) {
    // Null is the target of a tween that was given none, so it must not match.
    if (!target) return 0;
    int n = 0;
    for (auto& t : tweens_)
        if (t->active() && t->target_ == target) {
            t->killed_ = true;
            ++n;
        }
    prune();
    return n;
}

void TweenManager::KillAll() {
    for (auto& t : tweens_) t->killed_ = t->killed_ || !t->complete_;
    prune();
}

int TweenManager::Complete(const std::string& id) {
    // Collected first: finish runs callbacks that may add to or prune tweens_, which would break a
    // loop over it. A tween killed by an earlier callback still counts in the result but is not
    // finished.
    std::vector<std::shared_ptr<Tween>> hit;
    for (auto& t : tweens_)
        if (t->active() && t->id_ == id) hit.push_back(t);
    for (auto& t : hit) t->finish();
    prune();
    return static_cast<int>(hit.size());
}

int TweenManager::CompleteTarget(const void* target) {
    if (!target) return 0;
    std::vector<std::shared_ptr<Tween>> hit;
    for (auto& t : tweens_)
        if (t->active() && t->target_ == target) hit.push_back(t);
    for (auto& t : hit) t->finish();
    prune();
    return static_cast<int>(hit.size());
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active(); }));
}

void TweenManager::FramesWanted(double gameTime, double realTime,
                                const std::function<void(const FrameRequest&)>& want) const {
    for (const auto& t : tweens_) {
        if (!t->active()) continue;
        // With delay 2 and elapsed 0.5 the wait is 1.5, so at game time 10 the request is for
        // 11.5. The tolerance below matches the one in step.
        const double waiting = static_cast<double>(t->delay_) - t->elapsed_;
        if (waiting <= 1e-6) want(FrameRequest::Now());
        else if (t->ignoreTimeScale_) want(FrameRequest::At(realTime + waiting, TimeBase::Real));
        else want(FrameRequest::At(gameTime + waiting, TimeBase::Game));
    }
}

bool TweenManager::IsTweening(const std::string& id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->active() && t->id_ == id; });
}

bool TweenManager::IsTweeningTarget(const void* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(),
                                 [&](const auto& t) { return t->active() && t->target_ == target; });
}

} // namespace engine
