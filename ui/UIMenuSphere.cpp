#include "ui/UIMenuSphere.h"

#include <cmath>

#include "core/GateFlags.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/input/Input.h"
#include "ui/UIMainMenu.h"

namespace {
// The game's clock, as the menu's glows step on: steps at a whole number of theirs fall on
// the same frames, so the sphere adds no wake-ups of its own to a glowing menu.
double gameNow() { return static_cast<double>(engine::Time::time()); }
// A frame a little early for its step (a page's timers and its animation frames keep
// clocks of their own) still takes the step, rather than asking again at once.
constexpr double EarlyShare = 0.1;
double stepAt(double seconds, float framesPerSecond) { return std::floor(seconds * framesPerSecond + EarlyShare); }
} // namespace

int UIMenuSphere::wanted() const {
    if (!Menu || !GateFlags::InMenu || (LevelShown && LevelShown())) return -1;
    const int level = Menu->SelectedLevel();
    return Levels::Contains(level) && (Spheres[static_cast<size_t>(level)] || MakeSphere) ? level : -1;
}

bool UIMenuSphere::turns() const {
    return Turning && !gameObject().scene().reduceMotion && FramesPerSecond > 0.0f && DegreesPerSecond != 0.0f;
}

void UIMenuSphere::show(int level) {
    if (level >= 0 && !Spheres[static_cast<size_t>(level)]) {
        Spheres[static_cast<size_t>(level)] = MakeSphere(level);
        // Made or not, it is asked for once.
        if (!Spheres[static_cast<size_t>(level)]) {
            MakeSphere = nullptr;
            level = -1;
        }
    }
    for (size_t i = 0; i < Spheres.size(); ++i)
        if (Spheres[i] && Spheres[i]->activeSelf() != (static_cast<int>(i) == level)) Spheres[i]->SetActive(!Spheres[i]->activeSelf());
    shown_ = level;
}

void UIMenuSphere::LateUpdate() {
    const int level = wanted();
    if (level != shown_) show(level);
    if (shown_ < 0) return;
    // The pose is a function of the clock cut to whole steps: a frame that comes
    // between steps (a tap, a glow) draws the same pose, and a late one catches up.
    if (turns()) {
        const double step = stepAt(gameNow(), FramesPerSecond);
        angle_ = static_cast<float>(std::fmod(step / FramesPerSecond * DegreesPerSecond, 360.0));
    }
    const bool wide = engine::Screen::width() > engine::Screen::height();
    engine::Transform& t = Spheres[static_cast<size_t>(shown_)]->transform();
    const engine::Vector3 size = engine::Vector3::one() * (wide ? WideScale : Scale);
    if (t.localScale() != size) t.setLocalScale(size);
    Spheres[static_cast<size_t>(shown_)]->transform().setLocalRotation(
        engine::Quaternion::Euler({TiltDegrees, 0.0f, 0.0f}) * engine::Quaternion::Euler({0.0f, angle_, 0.0f}));
}

engine::FrameRequest UIMenuSphere::FrameWanted() const {
    // A change of what shows is drawn at the next frame whatever caused it; only the turn waits.
    if (wanted() != shown_) return engine::FrameRequest::Now();
    if (shown_ < 0 || !turns()) return engine::FrameRequest::None();
    const double next = (stepAt(gameNow(), FramesPerSecond) + 1.0) / FramesPerSecond;
    return engine::FrameRequest::At(next, engine::TimeBase::Game);
}

bool UIMenuSphere::InspectField(std::string_view field, std::string& out) const {
    if (field == "shownLevel") out = engine::InspectFormat::Of(shown_);
    else if (field == "angle") out = engine::InspectFormat::Of(angle_);
    else if (field == "turning") out = engine::InspectFormat::Of(turns());
    else return false;
    return true;
}
