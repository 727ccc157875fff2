#pragma once
// The sphere's turning sounds, played as the spheres report their turns. The static I...
// calls do nothing without an instance.
#include <memory>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class AudioSource;
}

class GameSounds : public engine::Component {
public:
    inline static GameSounds* I = nullptr;

    std::shared_ptr<engine::AudioClip> RotationClip;
    std::shared_ptr<engine::AudioClip> RotationStoppedClip;
    std::shared_ptr<engine::AudioClip> RotationCanceledClip;
    // The buzz a landed snap gives where the device can (milliseconds; 0: none). It goes
    // with the sound effects: off while they are.
    int SnapPulseMilliseconds = 12;

    void Awake() override;
    void OnDestroy() override;

    void PlayRotation() { playOnce(RotationClip); }
    void PlayRotationStopped() { playOnce(RotationStoppedClip); }
    void PlayRotationCanceled() { playOnce(RotationCanceledClip); }
    void PulseSnap();

    static void IPlayRotation() {
        if (I) I->PlayRotation();
    }
    static void IPlayRotationStopped() {
        if (I) I->PlayRotationStopped();
    }
    static void IPlayRotationCanceled() {
        if (I) I->PlayRotationCanceled();
    }

private:
    void playOnce(const std::shared_ptr<engine::AudioClip>& clip);

    engine::AudioSource* audioSource = nullptr;
};
