#include "session/MusicBehaviour.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/time/Time.h"

void MusicBehaviour::Start() {
    started_ = true;
    if (MusicSource) StartCoroutine(fadeIn(0.0f));
}

void MusicBehaviour::OnEnable() {
    if (started_ && fading_ && MusicSource) StartCoroutine(fadeIn(MusicSource->volume()));
}

engine::Routine MusicBehaviour::fadeIn(float volume) {
    fading_ = true;
    MusicSource->setVolume(volume);
    const float startTime = engine::Time::time() - volume * StartUpTime;
    float previousTime = engine::Time::time();
    co_await engine::NextFrame{};
    for (;;) {
        const float t = engine::Time::time();
        if (t - startTime >= StartUpTime) {
            MusicSource->setVolume(1.0f);
            fading_ = false;
            co_return;
        }
        MusicSource->setVolume(MusicSource->volume() + (t - previousTime) / StartUpTime);
        previousTime = t;
        co_await engine::NextFrame{};
    }
}
