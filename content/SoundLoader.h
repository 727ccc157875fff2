#pragma once
// Makes the game's sounds on a worker thread while the first frames are drawn, then hands
// them to their sources on the main thread: the window shows up sooner, and the music
// starts a moment later, as it would fade in anyway. The music, by far the largest, is
// composed only once its source is switched on, and never in a game without sound.
#include <functional>
#include <future>
#include <memory>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

class GameSounds;
class UISounds;
class WinSound;
namespace engine {
class AudioSource;
}

namespace content {

class SoundLoader : public engine::Component {
public:
    struct Clips {
        std::shared_ptr<engine::AudioClip> rotation, rotationStopped, rotationCanceled, click, winJingle, music;
    };

    GameSounds* sounds = nullptr;
    WinSound* winSound = nullptr;
    UISounds* uiSounds = nullptr;
    // Sources given their clip directly (scenes without the sound components).
    engine::AudioSource* winSource = nullptr;
    engine::AudioSource* clickSource = nullptr;
    engine::AudioSource* musicSource = nullptr;

    // What the worker runs; MakeEffects unless a scene or test asks for other clips. Music
    // it makes is handed over as it is; without it the music is composed on its own.
    std::function<Clips()> make;
    // False: the music is never composed (a game without sound).
    bool composeMusic = true;
    // What composes the music; MakeMusic unless a test asks for a shorter one.
    std::function<std::shared_ptr<engine::AudioClip>()> makeMusic;

    // Starts the work; safe to call before the scene has finished loading. With
    // `afterFirstFrame` it starts once the first frame is out: where the work cannot go to
    // a thread of its own (the browser), the player then sees the game before it is done.
    void Begin(bool afterFirstFrame = false);
    bool done() const { return done_; }
    // Waits for the clips and hands them over now (for runs that must not depend on timing).
    void Finish();

    void Update() override;
    // Until the sounds are handed over: their making is looked at once a frame.
    engine::FrameRequest FrameWanted() const override {
        return waiting_ || (!done_ && pending_.valid()) || (done_ && musicDue())
                   ? engine::FrameRequest::Now()
                   : engine::FrameRequest::None();
    }
    void OnDestroy() override;
    // Whether the music has been composed (or handed over with the other clips).
    bool musicMade() const { return musicDone_; }

    // Every clip but the music.
    static Clips MakeEffects();
    // The music as the game keeps it for the whole run: 16-bit, as the mixer plays it,
    // at half the memory of the composer's floats.
    static std::shared_ptr<engine::AudioClip> MakeMusic();

private:
    void handOver(Clips clips);

    void start();
    // The music is switched on and not yet handed over.
    bool musicDue() const;
    void startMusic();
    void handOverMusic(std::shared_ptr<engine::AudioClip> music);

    std::future<Clips> pending_;
    std::future<std::shared_ptr<engine::AudioClip>> music_;
    bool musicDone_ = false;
    bool done_ = false;
    bool waiting_ = false;  // to start after the first frame
    bool sawFrame_ = false;
};

} // namespace content
