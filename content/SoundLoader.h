#pragma once
// Makes the game's sounds on a worker thread while the first frames are drawn, then hands
// them to their sources on the main thread: the window shows up sooner, and the music
// starts a moment later, as it would fade in anyway.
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

    // What the worker runs; MakeAll unless a scene or test asks for other clips.
    std::function<Clips()> make;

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
        return waiting_ || (!done_ && pending_.valid()) ? engine::FrameRequest::Now() : engine::FrameRequest::None();
    }
    void OnDestroy() override;

    static Clips MakeAll();

private:
    void handOver(Clips clips);

    void start();

    std::future<Clips> pending_;
    bool done_ = false;
    bool waiting_ = false;  // to start after the first frame
    bool sawFrame_ = false;
};

} // namespace content
