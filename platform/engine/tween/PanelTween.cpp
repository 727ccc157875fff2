/*
 * Plays a panel's opening and its reverse from two values: t_, the fraction of the current run,
 * and opening_, its direction. Calls that play or pose set the panel up first, change these and
 * write the result through applyPose; Update then advances t_ until the run ends. open_ is kept
 * apart as the reported state that toggle flips, so it can differ from the direction.
 */
#include "platform/engine/tween/PanelTween.h"

#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/time/Time.h"

namespace engine {
namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
} // namespace

Vector2 PanelTween::currentPosition() const {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) return rt->anchoredPosition();
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void PanelTween::ensureSetUp() {
    if (setUp_) return;
    setUp_ = true;
    // Read before the first pose moves the panel. At x 100, relative offsets of -300 and 0 give
    // the positions -200 and 100.
    Vector2 base = currentPosition();
    if (movement.enabled)
        positions_ = movement.relative ? Positions{base + movement.closed, base + movement.open}
                                       : Positions{movement.closed, movement.open};
    else
        positions_ = {base, base};
    if (fade.enabled && !gameObject().GetComponent<CanvasGroup>()) gameObject().AddComponent<CanvasGroup>();
    open_ = startOpen;
    // A panel that starts closed stands at fraction 0 of an opening, not at the end of a closing,
    // so isClosing stays false and its controls are not blocked.
    opening_ = true;
    t_ = startOpen ? 1.0f : 0.0f;
    applyPose();
}

bool PanelTween::activate() {
    // playOpening raises the counter too: 4 becomes 5 here, and 6 if an opening played during
    // SetActive, which makes this return true.
    long long before = ++toggles_;
    gameObject().SetActive(true);
    // The activation's own companion already played: that was this call.
    return toggles_ != before;
}

void PanelTween::toggle() {
    if (activate()) return;
    ensureSetUp();
    play(!open_);
}

void PanelTween::open() {
    if (activate()) return;
    ensureSetUp();
    // Opening or fully open: only the state is set, as setOpenState may have cleared it. A panel
    // waiting at fraction 0 goes on to play.
    if (opening_ && (playing_ || t_ >= 1.0f)) {
        open_ = true;
        return;
    }
    play(true);
}

void PanelTween::close() {
    ensureSetUp();
    const bool shown = gameObject().activeInHierarchy();
    if (!opening_ && shown) {
        open_ = false;
        return;
    }
    if (!opening_ || !shown || (!playing_ && t_ <= 0.0f)) {
        // Nothing shown to animate: it stands closed from here on.
        open_ = false;
        opening_ = false;
        playing_ = false;
        // Fraction 1 of a closing is the closed pose.
        t_ = 1.0f;
        applyPose();
        return;
    }
    play(false);
}

void PanelTween::playOpening() {
    ++toggles_;
    ensureSetUp();
    play(true);
}

void PanelTween::play(bool opening) {
    // Read before they are overwritten, to detect a reversal: a closing turned round at 0.3 has
    // its pose at 0.7 of the opening, so the new run starts at 0.7. Any other start, the same
    // direction again included, begins at 0.
    bool wasPlaying = playing_;
    bool wasOpening = opening_;
    open_ = opening;
    opening_ = opening;
    // Turning back mid-way starts where the pose stands.
    t_ = (wasPlaying && wasOpening != opening_) ? 1.0f - t_ : 0.0f;
    playing_ = true;
    // Update skips the frame a run starts in, so that frame's delta does not shorten the
    // animation.
    startFrame_ = Time::frameCount();
    if (animationDuration <= 0.0f) {
        t_ = 1.0f;
        playing_ = false;
    }
    applyPose();
    if (!playing_ && !opening_ && deactivateWhenClosed) gameObject().SetActive(false);
}

bool PanelTween::AllowsInteraction(const GameObject& object) {
    // A disabled tween does not block; an enabled one does even after its closing has finished.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const PanelTween* p : t->gameObject().GetComponents<PanelTween>())
            if (p->enabled() && p->isClosing()) return false;
    return true;
}

void PanelTween::setOpenState(bool open) {
    ensureSetUp();
    open_ = open;
}

void PanelTween::setProgress(float fraction) {
    ensureSetUp();
    t_ = Mathf::Clamp01(fraction);
    if (t_ >= 1.0f) playing_ = false;
    // Keeps this frame's Update from advancing past the fraction just set.
    startFrame_ = Time::frameCount();
    applyPose();
}

void PanelTween::setPositions(Vector2 start, Vector2 end) {
    if (!setUp_) return;
    positions_ = {start, end};
}

void PanelTween::Update() {
    if (!playing_ || Time::frameCount() == startFrame_) return;
    float dt = timeBase == TimeBase::Real ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With a duration of 0.3 a frame of 0.03 adds 0.1; a duration set to zero mid-run ends it at
    // once.
    t_ += animationDuration > 0.0f ? dt / animationDuration : 1.0f;
    if (t_ >= 1.0f - 1e-5f) {
        t_ = 1.0f;
        playing_ = false;
    }
    applyPose();
    if (!playing_ && !opening_ && deactivateWhenClosed) gameObject().SetActive(false);
}

void PanelTween::applyPose() {
    // u: how far along the opening the pose stands.
    float u = opening_ ? t_ : 1.0f - t_;
    // With less motion asked for, a panel that fades only fades: it stands at its open pose.
    const float moved = fade.enabled && gameObject().scene().reduceMotion ? 1.0f : u;
    if (movement.enabled) {
        // At 1 the end value is taken as it is, free of rounding. A closing at fraction 0.25 has u
        // 0.75, where OutCubic stands at about 0.984.
        Vector2 p = moved >= 1.0f ? positions_.end : lerp(positions_.start, positions_.end, Evaluate(movement.ease, moved));
        if (auto* rt = gameObject().GetComponent<RectTransform>()) {
            rt->setAnchoredPosition(p);
        } else {
            Vector3 lp = transform().localPosition();
            transform().setLocalPosition({p.x, p.y, lp.z});
        }
    }
    if (scale.enabled)
        transform().setLocalScale(moved >= 1.0f ? scale.open : lerp(scale.closed, scale.open, Evaluate(scale.ease, moved)));
    if (rotation.enabled)
        transform().setLocalEulerAngles(moved >= 1.0f ? rotation.open
                                                      : lerp(rotation.closed, rotation.open, Evaluate(rotation.ease, moved)));
    // Uses u, not moved, so the fade still plays when motion is reduced. The group can be missing
    // if fade was enabled after set-up.
    if (fade.enabled)
        if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = lerp(fade.closed, fade.open, Evaluate(fade.ease, u));
}

bool PanelTween::InspectField(std::string_view field, std::string& out) const {
    if (field == "isOpen") out = InspectFormat::Of(open_);
    else if (field == "isPlaying") out = InspectFormat::Of(playing_);
    else if (field == "progress") out = InspectFormat::Of(t_);
    else if (field == "duration") out = InspectFormat::Of(animationDuration);
    else if (field == "positions") {
        Positions p = positions();
        out = InspectFormat::Of(p.start) + " " + InspectFormat::Of(p.end);
    } else return false;
    return true;
}

} // namespace engine
