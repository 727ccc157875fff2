#include "ui/UIMenuSphere.h"

#include <cmath>

#include "core/GateFlags.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Engine.h"
#include "ui/UIMainMenu.h"

namespace {
double realNow() { return engine::Engine::Current().time().realtimeSinceStartup; }
// A frame a little early for its step (a page's timers and its animation frames keep
// clocks of their own) still takes the step, rather than asking again at once.
constexpr double EarlyShare = 0.1;
double stepAt(double seconds, float framesPerSecond) { return std::floor(seconds * framesPerSecond + EarlyShare); }
} // namespace

int UIMenuSphere::wanted() const {
    if (!Menu || !GateFlags::InMenu || (LevelShown && LevelShown())) return -1;
    const int level = Menu->SelectedLevel();
    return Levels::Contains(level) && Spheres[static_cast<size_t>(level)] ? level : -1;
}

bool UIMenuSphere::turns() const {
    return Turning && !gameObject().scene().reduceMotion && FramesPerSecond > 0.0f && DegreesPerSecond != 0.0f;
}

void UIMenuSphere::show(int level) {
    for (size_t i = 0; i < Spheres.size(); ++i)
        if (Spheres[i] && Spheres[i]->activeSelf() != (static_cast<int>(i) == level)) Spheres[i]->SetActive(!Spheres[i]->activeSelf());
    shown_ = level;
}

void UIMenuSphere::LateUpdate() {
    const int level = wanted();
    if (level != shown_) show(level);
    if (shown_ < 0) return;
    // The pose is a function of the real clock cut to whole steps: a frame that comes
    // between steps (a tap, a glow) draws the same pose, and a late one catches up.
    if (turns()) {
        const double step = stepAt(realNow(), FramesPerSecond);
        angle_ = static_cast<float>(std::fmod(step / FramesPerSecond * DegreesPerSecond, 360.0));
    }
    Spheres[static_cast<size_t>(shown_)]->transform().setLocalRotation(
        engine::Quaternion::Euler({TiltDegrees, 0.0f, 0.0f}) * engine::Quaternion::Euler({0.0f, angle_, 0.0f}));
}

engine::FrameRequest UIMenuSphere::FrameWanted() const {
    // A change of what shows is drawn at the next frame whatever caused it; only the turn waits.
    if (wanted() != shown_) return engine::FrameRequest::Now();
    if (shown_ < 0 || !turns()) return engine::FrameRequest::None();
    const double now = realNow();
    const double next = (stepAt(now, FramesPerSecond) + 1.0 - EarlyShare) / FramesPerSecond;
    return engine::FrameRequest::At(next, engine::TimeBase::Real);
}

bool UIMenuSphere::InspectField(std::string_view field, std::string& out) const {
    if (field == "shownLevel") out = engine::InspectFormat::Of(shown_);
    else if (field == "angle") out = engine::InspectFormat::Of(angle_);
    else if (field == "turning") out = engine::InspectFormat::Of(turns());
    else return false;
    return true;
}
