#pragma once
// Entry points of the value tweens, on the running engine's TweenManager. The tweens of a
// transform or material have it as their target, for KillTarget. Easing defaults to OutQuad.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Material;
class Transform;

struct Tweens {
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
    static TweenHandle Vector(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
    // From the colour the property has when the tween starts. The material may go away
    // while the tween runs; the tween then does nothing.
    static TweenHandle MaterialColor(const std::shared_ptr<Material>& material, engine::Color to, float duration);
    static TweenHandle MaterialColor(const std::shared_ptr<Material>& material, const std::string& property,
                                     engine::Color to, float duration);
    // World rotation, along the shorter arc.
    static TweenHandle Rotation(Transform& transform, Quaternion to, float duration);
    static TweenHandle LocalRotation(Transform& transform, Quaternion to, float duration);
    static TweenHandle LocalPosition(Transform& transform, Vector3 to, float duration);
    static TweenHandle LocalScale(Transform& transform, Vector3 to, float duration);
    // Shakes the local scale out by `punch` and back: `vibrato` swings a second, each back
    // swing `elasticity` (0..1) of the forward one, ending exactly on the start scale.
    static TweenHandle PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);
    // Calls `fn` after `delay` seconds (game time unless SetIgnoreTimeScale).
    static TweenHandle DelayedCall(float delay, std::function<void()> fn);

    static int Kill(const std::string& id);
    static int KillTarget(const void* target);
    static int Complete(const std::string& id);
    static bool IsTweening(const std::string& id);

    // The swings of a punch: offsets from the start value and the time each takes.
    struct PunchPath {
        std::vector<Vector3> offsets;
        std::vector<float> durations;
    };
    static PunchPath MakePunchPath(Vector3 punch, float duration, int vibrato, float elasticity);
    static Vector3 EvaluatePunch(const PunchPath& path, Ease ease, float elapsed);
};

} // namespace engine
