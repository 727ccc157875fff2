/*
 * Raises the music's volume frame by frame in a routine that can be taken up again.
 */
#include "session/MusicBehaviour.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/time/Time.h"

void MusicBehaviour::Start() {
    started_ = true;
    if (MusicSource) StartCoroutine(fadeIn(0.0f));
}

void MusicBehaviour::OnEnable() {
    // Before Start has run this does nothing, so the first enabling does not begin a second fade.
    if (started_ && fading_ && MusicSource) StartCoroutine(fadeIn(fade_));
}

void MusicBehaviour::SetLowering(float level) {
    lowering_ = level;
    apply();
}

void MusicBehaviour::apply() {
    if (MusicSource) MusicSource->setVolume(fade_ * lowering_);
}

engine::Routine MusicBehaviour::fadeIn(float level) {
    fading_ = true;
    fade_ = level;
    apply();
    // Backdated by the part already done: from level 0.25 with 3 s, the start lies 0.75 s back and
    // 2.25 s remain.
    const float startTime = engine::Time::time() - level * StartUpTime;
    float previousTime = engine::Time::time();
    co_await engine::NextFrame{};
    for (;;) {
        const float t = engine::Time::time();
        if (t - startTime >= StartUpTime) {
            fade_ = 1.0f;
            apply();
            fading_ = false;
            co_return;
        }
        fade_ += (t - previousTime) / StartUpTime;
        apply();
        previousTime = t;
        co_await engine::NextFrame{};
    }
}
