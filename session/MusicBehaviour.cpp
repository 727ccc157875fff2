#include "session/MusicBehaviour.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/time/Time.h"

void MusicBehaviour::Start() {
    if (MusicSource) StartCoroutine(fadeIn());
}

engine::Routine MusicBehaviour::fadeIn() {
    MusicSource->setVolume(0.0f);
    const float startTime = engine::Time::time();
    float previousTime = startTime;
    co_await engine::NextFrame{};
    for (;;) {
        const float t = engine::Time::time();
        if (t - startTime >= StartUpTime) {
            MusicSource->setVolume(1.0f);
            co_return;
        }
        MusicSource->setVolume(MusicSource->volume() + (t - previousTime) / StartUpTime);
        previousTime = t;
        co_await engine::NextFrame{};
    }
}
