#pragma once
// The win jingle. The static I... calls do nothing without an instance.
#include <memory>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class AudioSource;
}

class WinSound : public engine::Component {
public:
    inline static WinSound* I = nullptr;

    std::shared_ptr<engine::AudioClip> _winSound;

    void Awake() override;
    void OnDestroy() override;

    void Play();
    // Cuts whatever the source still plays, a jingle under way included.
    void Stop();

    static void IPlay() {
        if (I) I->Play();
    }
    static void IStop() {
        if (I) I->Stop();
    }

private:
    engine::AudioSource* audioSource = nullptr;
};
