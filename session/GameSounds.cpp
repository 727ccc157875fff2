/*
 * Links the sphere's turn events to sounds and a short vibration, from Awake until OnDestroy.
 */
#include "session/GameSounds.h"

#include "core/SphereEvents.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/system/Vibrator.h"

void GameSounds::Awake() {
    I = this;
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    // Passing this as the owner lets OnDestroy remove the listeners by it; the lambdas capture
    // this and must not outlive the object.
    SphereEvents::RotationPlayed.AddListener([this] { PlayRotation(); }, this);
    SphereEvents::RotationStopped.AddListener([this] { PlayRotationStopped(); }, this);
    SphereEvents::RotationCanceled.AddListener([this] { PlayRotationCanceled(); }, this);
    SphereEvents::RingSnapped.AddListener([this] { PulseSnap(); }, this);
}

// Listeners stay registered while the object is inactive, so the state is tested here.
void GameSounds::PulseSnap() {
    // The sound switch deactivates this object: a muted game does not buzz either.
    if (SnapPulseMilliseconds > 0 && isActiveAndEnabled()) engine::Vibrator::Pulse(SnapPulseMilliseconds);
}

void GameSounds::OnDestroy() {
    SphereEvents::RotationPlayed.RemoveListeners(this);
    SphereEvents::RotationStopped.RemoveListeners(this);
    SphereEvents::RotationCanceled.RemoveListeners(this);
    SphereEvents::RingSnapped.RemoveListeners(this);
    if (I == this) I = nullptr;
}

void GameSounds::playOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
