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

private:
    engine::Routine fadeIn();
};
