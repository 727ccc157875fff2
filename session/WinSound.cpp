/*
 * Plays and stops one clip through the audio source on its own object, with static calls going to
 * the instance that awoke last.
 */
#include "session/WinSound.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"

void WinSound::Awake() {
    I = this;
    audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void WinSound::OnDestroy() {
    if (I == this) I = nullptr;
}

void WinSound::Play() {
    if (audioSource && _winSound) audioSource->PlayOneShot(_winSound);
}

void WinSound::Stop() {
    if (audioSource) audioSource->Stop();
}
