#include "session/GameSounds.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"

void GameSounds::Awake() {
    I = this;
    audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void GameSounds::playOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
