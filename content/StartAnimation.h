#pragma once
// The start animation of a level, as timelines on the game animator's animator: "Reset"
// brings the rest pose, "Disassemble" plays the scramble. The sphere appears while the view
// begins to spin, a scramble turn is taken every ScrambleInterval, the spin then slows and
// eases into the rest view.
class GameAnimator;
namespace engine {
class Animator;
}

namespace content {

struct StartAnimationValues {
    static constexpr int DefaultScrambleTurns = 20;  // enough to mix every sphere well
    // A turn takes the sphere's RandomRotationDuration (0.1 s); a little more keeps each
    // turn readable while 20 of them still take under three seconds.
    static constexpr float ScrambleInterval = 0.12f;
    static constexpr float SphereAppearsAt = 0.2f;   // the spin has begun: the sphere swings in
    static constexpr float FirstTurnAt = 0.45f;
    static constexpr float SpinUpSeconds = 0.5f;
    static constexpr float SpinSpeed = 240.0f;       // degrees per second: lively, not dizzying
    // The settle slows in proportion to what is left of the turn, so it eases into the rest
    // view; the floor keeps the last degrees from crawling.
    static constexpr float SettleGain = 2.2f;        // per second
    static constexpr float LastRotationMinSpeed = 30.0f;
    // Half a degree a frame at 60 fps and the minimum speed: the window cannot be skipped.
    static constexpr float LastRotationSnapAngle = 2.0f;
    static constexpr float SettleAllowance = 4.0f;   // seconds the timeline runs past the scramble
};

void BuildStartAnimation(engine::Animator& animator, GameAnimator& game, int scrambleTurns);

} // namespace content
