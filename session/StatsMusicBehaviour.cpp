/*
 * Fades the music's lowering factor to 0.5 when this component is enabled and back to 1 when it is
 * disabled, with both fades sharing one tween id so a new fade replaces the old.
 */
#include "session/StatsMusicBehaviour.h"

#include "platform/engine/tween/Tweens.h"
#include "session/MusicBehaviour.h"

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
    // The fade that OnDisable started would otherwise outlive this component.
    if (!quitting_) engine::Tweens::Kill(TweenId);
}

void StatsMusicBehaviour::tweenTo(float level) {
    if (!Music) return;
    MusicBehaviour* music = Music;
    // From the level reached, so closing within the second reverses without a jump.
    engine::Tweens::Float(music->Lowering(), level, TweenSeconds, [music](float v) { music->SetLowering(v); })
        .SetId(TweenId);
}
