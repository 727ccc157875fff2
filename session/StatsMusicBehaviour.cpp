#include "session/StatsMusicBehaviour.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/tween/Tweens.h"

void StatsMusicBehaviour::OnEnable() {
    engine::Tweens::Kill(TweenId);
    tweenTo(LoweredVolume);
}

void StatsMusicBehaviour::OnDisable() {
    if (quitting_) return;
    engine::Tweens::Kill(TweenId);
    tweenTo(1.0f);
}

void StatsMusicBehaviour::OnDestroy() {
    if (!quitting_) engine::Tweens::Kill(TweenId);
}

void StatsMusicBehaviour::tweenTo(float volume) {
    if (!MusicSource) return;
    engine::AudioSource* source = MusicSource;
    // From the volume reached, so closing within the second reverses without a jump.
    engine::Tweens::Float(source->volume(), volume, TweenSeconds, [source](float v) { source->setVolume(v); })
        .SetId(TweenId);
}
