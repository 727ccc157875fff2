#pragma once
// The engine's mixer on SDL2_mixer: every voice is a mixer channel. Clips are converted once
// to 16-bit stereo and kept while anything may still play them. Without a sound device the
// game runs silent (Open fails and the backend keeps a device that plays nothing).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace desktop {

class MixerAudioDevice : public engine::AudioDevice {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 32;

    MixerAudioDevice() = default;
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    bool Open(std::string* error);
    bool isOpen() const { return open_; }

    int Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

    // 16-bit interleaved stereo at SampleRate, as the mixer plays it.
    static std::vector<int16_t> ToStereo16(const engine::AudioClip& clip);

private:
    struct CachedClip {
        std::weak_ptr<const engine::AudioClip> clip;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* chunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    int channelOf(int voice) const;

    bool open_ = false;
    std::map<const engine::AudioClip*, CachedClip> clips_;
    std::vector<int> channelVoice_;  // voice id each channel was last given
    std::map<int, int> voiceChannel_;
    int nextVoice_ = 1;
};

} // namespace desktop
