/*
 * Runs the clip makers on worker threads through std::async and gives their results to the sound
 * components on the main thread. Begin either launches the effects or leaves that to Update, which
 * polls the futures once a frame without blocking; Finish takes the same steps but waits for the
 * results. Both end in handOver, and only once that has set done_ is the separate music future
 * considered.
 */
#include "content/SoundLoader.h"

#include <chrono>

#include "content/SoundClips.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "session/GameSounds.h"
#include "session/UISounds.h"
#include "session/WinSound.h"

namespace content {

SoundLoader::Clips SoundLoader::MakeEffects() {
    Clips c;
    c.rotation = SoundClips::Rotation();
    c.rotationStopped = SoundClips::RotationStopped();
    c.rotationCanceled = SoundClips::RotationCanceled();
    c.click = SoundClips::Click();
    c.winJingle = SoundClips::WinJingle();
    return c;
}

std::shared_ptr<engine::AudioClip> SoundLoader::MakeMusic() {
    std::shared_ptr<engine::AudioClip> music = SoundClips::Music();
    music->KeepAs16Bit();
    return music;
}

void SoundLoader::Begin(bool afterFirstFrame) {
    // A future is no longer valid after get(), so done_ is what stops a second run once the clips
    // are handed over.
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
    pending_ = std::async(std::launch::async, make ? make : std::function<Clips()>(&SoundLoader::MakeEffects));
}

bool SoundLoader::musicDue() const {
    return composeMusic && !musicDone_ && musicSource && musicSource->isActiveAndEnabled();
}

void SoundLoader::startMusic() {
    // Update calls this every frame while the music is due; a valid future means it is already
    // being composed.
    if (music_.valid()) return;
    music_ = std::async(std::launch::async,
                        makeMusic ? makeMusic : std::function<std::shared_ptr<engine::AudioClip>()>(&SoundLoader::MakeMusic));
}

void SoundLoader::Finish() {
    if (!done_) {
        // Covers a Begin that never came or is still waiting for the first frame; start() clears
        // waiting_, so Update will not launch a second run.
        if (!pending_.valid()) start();
        handOver(pending_.get());
    }
    if (musicDue()) {
        startMusic();
        handOverMusic(music_.get());
    }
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
    if (!done_ && pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        handOver(pending_.get());
    // After the effects: they are wanted first, and the music fades in anyway.
    if (!done_ || !musicDue()) return;
    startMusic();
    if (music_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) handOverMusic(music_.get());
}

void SoundLoader::OnDestroy() {
    // The workers only make samples; waiting for them keeps them from outliving the game.
    if (pending_.valid()) pending_.wait();
    if (music_.valid()) music_.wait();
}

void SoundLoader::handOverMusic(std::shared_ptr<engine::AudioClip> music) {
    musicDone_ = true;
    if (!musicSource) return;
    musicSource->clip = std::move(music);
    // The source may have been switched on before it had a clip, so its play on awake is made up
    // for here.
    if (musicSource->playOnAwake && musicSource->isActiveAndEnabled()) musicSource->Play();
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
    // Sets musicDone_, so musicDue() turns false and the music is not composed a second time.
    if (c.music) handOverMusic(std::move(c.music));
}

} // namespace content
