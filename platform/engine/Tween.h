#pragma once
// Value tweens and delayed calls, advanced by the engine once a frame after routines.
namespace engine {

class TweenManager {
public:
    void Update(float deltaTime, float unscaledDeltaTime);
    void KillAll();
};

} // namespace engine
