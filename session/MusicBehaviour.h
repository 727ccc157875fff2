#pragma once
// Fades the music in when the game starts. The fade follows game time, so it halts while
// the game is paused.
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

private:
    // From `volume` on, at the rate of a whole fade over StartUpTime.
    engine::Routine fadeIn(float volume);

    bool started_ = false;
    // The music switch deactivates this object, which ends the routine: a fade cut short
    // goes on from where it stood when the music comes back.
    bool fading_ = false;
};
