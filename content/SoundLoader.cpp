#include "content/SoundLoader.h"

#include <chrono>

#include "content/SoundClips.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "session/GameSounds.h"
#include "session/UISounds.h"
#include "session/WinSound.h"

namespace content {

SoundLoader::Clips SoundLoader::MakeAll() {
    Clips c;
    c.rotation = SoundClips::Rotation();
    c.rotationStopped = SoundClips::RotationStopped();
    c.rotationCanceled = SoundClips::RotationCanceled();
    c.click = SoundClips::Click();
    c.winJingle = SoundClips::WinJingle();
    c.music = SoundClips::Music();
    return c;
}

void SoundLoader::Begin(bool afterFirstFrame) {
    if (done_ || pending_.valid()) return;
    if (afterFirstFrame) {
        waiting_ = true;
        return;
    }
    start();
}

void SoundLoader::start() {
    waiting_ = false;
    // The worker gets its own copy of the maker, so it shares nothing with the main thread.
    pending_ = std::async(std::launch::async, make ? make : std::function<Clips()>(&SoundLoader::MakeAll));
}

void SoundLoader::Finish() {
    if (done_) return;
    if (!pending_.valid()) start();
    handOver(pending_.get());
}

void SoundLoader::Update() {
    if (waiting_) {
        // The first frame's update comes before that frame is drawn; the next one after.
        if (!sawFrame_) {
            sawFrame_ = true;
            return;
        }
        start();
    }
    if (done_ || !pending_.valid()) return;
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    handOver(pending_.get());
}

void SoundLoader::OnDestroy() {
    // The worker only makes samples; waiting for it keeps it from outliving the game.
    if (pending_.valid()) pending_.wait();
}

void SoundLoader::handOver(Clips c) {
    done_ = true;
    if (sounds) {
        sounds->RotationClip = c.rotation;
        sounds->RotationStoppedClip = c.rotationStopped;
        sounds->RotationCanceledClip = c.rotationCanceled;
    }
    if (winSound) winSound->_winSound = c.winJingle;
    if (uiSounds) uiSounds->ClickClip = c.click;
    if (winSource) winSource->clip = c.winJingle;
    if (clickSource) clickSource->clip = c.click;
    if (musicSource) {
        musicSource->clip = c.music;
        if (musicSource->playOnAwake && musicSource->isActiveAndEnabled()) musicSource->Play();
    }
}

} // namespace content
