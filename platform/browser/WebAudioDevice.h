#pragma once
// The engine's mixer on the page's Web Audio: a clip becomes an AudioBuffer once, each voice
// a buffer source through its own gain. Browsers keep audio silent until the player first
// touches, clicks or presses a key; the context is resumed then, and sounds started before
// that are simply not heard.
#include <map>
#include <memory>

#include "platform/engine/audio/AudioDevice.h"

namespace browser {

class WebAudioDevice : public engine::AudioDevice {
public:
    WebAudioDevice() = default;
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    // False when the browser has no Web Audio; the game then plays silent.
    bool Open();
    bool isOpen() const { return open_; }

    int Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

private:
    int bufferFor(const std::shared_ptr<const engine::AudioClip>& clip);

    struct Buffer {
        std::weak_ptr<const engine::AudioClip> clip;
        int id = 0;
    };
    bool open_ = false;
    std::map<const engine::AudioClip*, Buffer> buffers_;
    int nextBuffer_ = 1;
    int nextVoice_ = 1;
};

} // namespace browser
