/*
 * Lays out the opening of a level as a timeline: the sphere appears, random ring turns follow at a
 * fixed interval while the view spins, then the scramble is finished and the view slows into its
 * rest position. The number of turns sets when the scramble ends, and the later events, the
 * track's change of phase and the timeline's length all follow from that moment.
 */
#include "content/StartAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/Sphere.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tween/Animator.h"
#include "session/GameAnimator.h"

namespace content {

void BuildStartAnimation(engine::Animator& animator, GameAnimator& game, int scrambleTurns) {
    using V = StartAnimationValues;
    // The callbacks keep this pointer and run long after this function returns, so the
    // GameAnimator must live as long as the timelines can play.
    GameAnimator* g = &game;
    game.LastRotationMinSpeed = V::LastRotationMinSpeed;
    game.LastRotationSnapAngle = V::LastRotationSnapAngle;

    animator.AddTimeline("Rest", 0.0f).AddEvent(0.0f, "Rest", [g] { g->RotationSpeed = 0.0f; });
    animator.MapTrigger("Reset", "Rest");

    const int turns = std::max(0, scrambleTurns);
    const float scrambleEnd = V::FirstTurnAt + static_cast<float>(turns) * V::ScrambleInterval;
    auto& t = animator.AddTimeline("Disassemble", scrambleEnd + V::SettleAllowance);
    t.AddEvent(0.0f, "StartAnimation", [g] { g->StartAnimation(); });
    t.AddEvent(V::SphereAppearsAt, "ActivateSphere", [g] { g->ActivateSphere(); });
    for (int i = 0; i < turns; ++i)
        t.AddEvent(V::FirstTurnAt + static_cast<float>(i) * V::ScrambleInterval, "RotateRandomSphereGroup",
                   [g] { g->RotateRandomSphereGroup(); });
    // The last turn lands at once, and a sphere that happens to be solved again gets more.
    t.AddEvent(scrambleEnd, "FinishScramble", [g] {
        if (g->Sphere) g->Sphere->FinishScramble();
    });
    t.AddEvent(scrambleEnd, "StopAnimations", [g] { g->StopAnimations(); });
    t.AddTrack([g, scrambleEnd](float time) {
        if (time < scrambleEnd) {
            g->RotationSpeed = V::SpinSpeed * std::min(1.0f, time / V::SpinUpSeconds);
            return;
        }
        if (!g->CameraRotationAnchor) return;
        // What is left of the turn back to the rest view.
        float left = 360.0f - g->CameraRotationAnchor->eulerAngles().y;
        // The speed falls with the angle left, so an angle of 350 degrees has 10 to go and turns
        // slowly. The lower bound keeps the view moving over the last bit, where the product alone
        // would shrink towards zero.
        g->RotationSpeed = std::clamp(left * V::SettleGain, V::LastRotationMinSpeed, V::SpinSpeed);
    });
    animator.MapTrigger("Disassemble", "Disassemble");
}

} // namespace content
