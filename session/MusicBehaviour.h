#pragma once
// Fades the music in when the game starts. The fade follows game time, so it halts while
// the game is paused. The statistics' lowering is a level of its own: the music plays at
// the fade's level times the lowering, so neither undoes the other.
#include "platform/engine/scene/Component.h"

namespace engine {
class AudioSource;
}

class MusicBehaviour : public engine::Component {
public:
    engine::AudioSource* MusicSource = nullptr;
    float StartUpTime = 3.0f;  // seconds of the fade-in

    void Start() override;
    void OnEnable() override;

    // 1: not lowered.
    float Lowering() const { return lowering_; }
    void SetLowering(float level);

private:
    void apply();
    // From `level` on, at the rate of a whole fade over StartUpTime.
    engine::Routine fadeIn(float level);

    bool started_ = false;
    // The music switch deactivates this object, which ends the routine: a fade cut short
    // goes on from where it stood when the music comes back.
    bool fading_ = false;
    float fade_ = 1.0f;
    float lowering_ = 1.0f;
};
