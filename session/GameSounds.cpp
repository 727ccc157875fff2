#include "session/GameSounds.h"

#include "platform/engine/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

void GameSounds::playOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    // A deactivated sound object is how the sound switch silences the game.
    if (!clip || !gameObject().activeInHierarchy()) return;
    engine::Engine::Current().backend().Audio().Play(clip, 1.0f, false);
}
