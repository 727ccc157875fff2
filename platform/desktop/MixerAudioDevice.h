#pragma once
// The engine's mixer on SDL2_mixer: every voice is a mixer channel. Short clips are converted
// once to 16-bit stereo and kept while anything may still play them; long ones (the music)
// are read from the game's own clip as they play, so no second, larger copy is held.
// Without a sound device the game runs silent (Open fails and the backend keeps a device
// that plays nothing).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace desktop {

class MixerAudioDevice : public engine::AudioDevice {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 32;
    // Clips longer than this are played from their own samples instead of a converted copy.
    static constexpr float StreamSeconds = 4.0f;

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
    // The same samples, `frames` stereo frames of them from frame `from` of that conversion,
    // into `out`; past the end silence, or from the start again with `loop`. Returns the
    // frame to go on from.
    static size_t StereoFrames(const engine::AudioClip& clip, size_t from, int16_t* out, size_t frames, bool loop);
    static size_t StereoFrameCount(const engine::AudioClip& clip);
    // Bytes of converted samples held for the clips played so far.
    size_t heldSampleBytes() const;

private:
    struct CachedClip {
        std::weak_ptr<const engine::AudioClip> clip;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* chunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    int channelOf(int voice) const;
    int playStreamed(std::shared_ptr<const engine::AudioClip> clip, bool loop);
    // On the mixer's thread: a streamed channel's samples written over its silent chunk.
    static void streamEffect(int channel, void* stream, int bytes, void* self);
    static void streamDone(int channel, void* self);

    // What each streamed channel plays; shared with the mixer's thread under streamMutex_.
    struct Stream {
        std::shared_ptr<const engine::AudioClip> clip;
        size_t frame = 0;
        bool loop = false;
    };
    std::mutex streamMutex_;
    std::array<Stream, Channels> streams_;
    // Played by streamed channels, looping; their effect replaces it with the clip.
    std::vector<int16_t> silence_;
    Mix_Chunk* silentChunk_ = nullptr;

    bool open_ = false;
    std::map<const engine::AudioClip*, CachedClip> clips_;
    std::vector<int> channelVoice_;  // voice id each channel was last given
    std::map<int, int> voiceChannel_;
    int nextVoice_ = 1;
};

} // namespace desktop
