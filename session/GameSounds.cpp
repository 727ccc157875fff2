#include "session/GameSounds.h"

#include "core/SphereEvents.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"

void GameSounds::Awake() {
    I = this;
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    SphereEvents::RotationPlayed.AddListener([this] { PlayRotation(); }, this);
    SphereEvents::RotationStopped.AddListener([this] { PlayRotationStopped(); }, this);
    SphereEvents::RotationCanceled.AddListener([this] { PlayRotationCanceled(); }, this);
}

void GameSounds::OnDestroy() {
    SphereEvents::RotationPlayed.RemoveListeners(this);
    SphereEvents::RotationStopped.RemoveListeners(this);
    SphereEvents::RotationCanceled.RemoveListeners(this);
    if (I == this) I = nullptr;
}

void GameSounds::playOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
