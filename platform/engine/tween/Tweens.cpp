/*
 * Builds each tween from closures and adds it to the current engine's manager. Where the start
 * value comes from an object, a start hook stores it in a shared cell that the apply closure
 * reads, because the value may still change between the call and the end of the delay. Apply gets
 * raw time and eases it itself, and interpolation is unclamped so that curves may overshoot.
 * Punches follow a precomputed list of shrinking swings instead of moving to one end value.
 */
#include "platform/engine/tween/Tweens.h"

#include <algorithm>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/scene/Transform.h"

namespace engine {
namespace {

// All entry points except the two punch helpers come through here and so need a current engine.
TweenManager& manager() { return Engine::Current().tweens(); }

float eased(const Tween& t, float f) { return Evaluate(t.ease(), f); }

Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

engine::Color lerpColor(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Vector3 clampMagnitude(Vector3 v, float max) {
    float m = v.magnitude();
    // A zero vector is returned as it is, which avoids dividing by zero.
    return m > max && m > 0.0f ? v * (max / m) : v;
}

} // namespace

TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // The caller fixes the start value, so there is no start hook. No target is set either, so
    // KillTarget finds this tween only after SetTarget.
    auto apply = [from, to, setter = std::move(setter)](const Tween& t, float f) {
        if (setter) setter(from + (to - from) * eased(t, f));
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply)));
}

TweenHandle Tweens::Vector(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter) {
    auto apply = [from, to, setter = std::move(setter)](const Tween& t, float f) {
        if (setter) setter(lerpUnclamped(from, to, eased(t, f)));
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply)));
}

TweenHandle Tweens::MaterialColor(const std::shared_ptr<Material>& material, engine::Color to, float duration) {
    return MaterialColor(material, "_Color", to, duration);
}

TweenHandle Tweens::MaterialColor(const std::shared_ptr<Material>& material, const std::string& property,
                                  engine::Color to, float duration) {
    // The tween does not keep the material alive; once it is gone the colour steps do nothing, yet
    // the tween runs on and still calls its on-complete callbacks.
    std::weak_ptr<Material> weak = material;
    auto from = std::make_shared<engine::Color>();
    auto start = [weak, property, from] {
        if (auto m = weak.lock()) *from = m->GetColor(property);
    };
    auto apply = [weak, property, from, to](const Tween& t, float f) {
        if (auto m = weak.lock()) m->SetColor(property, lerpColor(*from, to, eased(t, f)));
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(material.get());
}

TweenHandle Tweens::Rotation(Transform& transform, Quaternion to, float duration) {
    // A plain pointer does not own the transform, so the tween must have ended or been killed
    // before the transform goes. The same holds for the other transform tweens below.
    Transform* tr = &transform;
    auto from = std::make_shared<Quaternion>();
    auto start = [tr, from] { *from = tr->rotation(); };
    auto apply = [tr, from, to](const Tween& t, float f) {
        // The end is set exactly; before it, the unclamped slerp lets OutBack pass the end
        // rotation.
        tr->setRotation(f >= 1.0f ? to : Quaternion::SlerpUnclamped(*from, to, eased(t, f)));
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(tr);
}

TweenHandle Tweens::LocalRotation(Transform& transform, Quaternion to, float duration) {
    Transform* tr = &transform;
    auto from = std::make_shared<Quaternion>();
    auto start = [tr, from] { *from = tr->localRotation(); };
    auto apply = [tr, from, to](const Tween& t, float f) {
        tr->setLocalRotation(f >= 1.0f ? to : Quaternion::SlerpUnclamped(*from, to, eased(t, f)));
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(tr);
}

TweenHandle Tweens::LocalPosition(Transform& transform, Vector3 to, float duration) {
    Transform* tr = &transform;
    auto from = std::make_shared<Vector3>();
    auto start = [tr, from] { *from = tr->localPosition(); };
    auto apply = [tr, from, to](const Tween& t, float f) { tr->setLocalPosition(lerpUnclamped(*from, to, eased(t, f))); };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(tr);
}

TweenHandle Tweens::LocalScale(Transform& transform, Vector3 to, float duration) {
    Transform* tr = &transform;
    auto from = std::make_shared<Vector3>();
    auto start = [tr, from] { *from = tr->localScale(); };
    auto apply = [tr, from, to](const Tween& t, float f) { tr->setLocalScale(lerpUnclamped(*from, to, eased(t, f))); };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(tr);
}

Tweens::PunchPath Tweens::MakePunchPath(Vector3 punch, float duration, int vibrato, float elasticity) {
    elasticity = Mathf::Clamp01(elasticity);
    float strength = punch.magnitude();
    // The product is truncated: vibrato 10 over 0.5 s gives 5 swings. The minimum is 2, one out
    // and one back.
    int swings = static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * duration);
    swings = std::max(swings, 2);
    float decay = strength / static_cast<float>(swings);
    PunchPath path;
    // Later swings take longer, in proportion to their index, and fill the duration together.
    float sum = 0.0f;
    for (int i = 0; i < swings; ++i) {
        float d = duration * static_cast<float>(i + 1) / static_cast<float>(swings);
        path.durations.push_back(d);
        sum += d;
    }
    // For 5 swings in 0.5 s the raw times 0.1 to 0.5 add up to 1.5; scaled by a third they run
    // from 0.033 to 0.167 and add up to 0.5. A zero duration leaves zero times.
    for (float& d : path.durations) d = sum > 0.0f ? d * duration / sum : 0.0f;
    for (int i = 0; i < swings; ++i) {
        // With strength 0.2, 5 swings and elasticity 0.5, the offsets along the punch are 0.2,
        // -0.08, 0.12, -0.04 and 0: strength drops by 0.04 a swing, and elasticity shortens only
        // the backward ones.
        if (i == swings - 1) {
            path.offsets.push_back(Vector3::zero());
        } else if (i == 0) {
            path.offsets.push_back(punch);
        } else if (i % 2 != 0) {
            path.offsets.push_back(-clampMagnitude(punch, strength * elasticity));
        } else {
            path.offsets.push_back(clampMagnitude(punch, strength));
        }
        if (i < swings - 1) strength -= decay;
    }
    return path;
}

Vector3 Tweens::EvaluatePunch(const PunchPath& path, Ease ease, float elapsed) {
    Vector3 prev = Vector3::zero();
    for (size_t i = 0; i < path.offsets.size(); ++i) {
        float d = path.durations[i];
        // Each swing is eased on its own. At 0.05 s, with first swings of 0.033 and 0.067, a
        // quarter of the second has passed.
        if (elapsed < d) return lerpUnclamped(prev, path.offsets[i], d > 0.0f ? Evaluate(ease, elapsed / d) : 1.0f);
        elapsed -= d;
        prev = path.offsets[i];
    }
    return Vector3::zero();
}

TweenHandle Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* tr = &transform;
    auto path = std::make_shared<PunchPath>(MakePunchPath(punch, duration, vibrato, elasticity));
    auto from = std::make_shared<Vector3>();
    auto start = [tr, from] { *from = tr->localScale(); };
    auto apply = [tr, from, path](const Tween& t, float f) {
        // Raw time goes in because EvaluatePunch eases within each swing; easing here as well
        // would apply the curve twice.
        Vector3 offset = f >= 1.0f ? Vector3::zero() : EvaluatePunch(*path, t.ease(), f * t.duration());
        tr->setLocalScale(*from + offset);
    };
    return manager().Add(std::make_shared<Tween>(duration, std::move(apply), std::move(start))).SetTarget(tr);
}

TweenHandle Tweens::DelayedCall(float delay, std::function<void()> fn) {
    // The wait is the tween's duration and there is nothing to apply, so fn is simply its
    // on-complete callback: killing the tween cancels the call, completing it makes the call
    // early.
    return manager().Add(std::make_shared<Tween>(delay, Tween::Apply{})).OnComplete(std::move(fn)).SetEase(Ease::Linear);
}

int Tweens::Kill(const std::string& id) { return manager().Kill(id); }
int Tweens::KillTarget(const void* target) { return manager().KillTarget(target); }
// The on-complete callbacks run before this returns.
int Tweens::Complete(const std::string& id) { return manager().Complete(id); }
bool Tweens::IsTweening(const std::string& id) { return manager().IsTweening(id); }

} // namespace engine
