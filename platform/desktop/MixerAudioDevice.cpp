/*
 * Plays clips through SDL2_mixer and gives callers voice numbers that are mapped to mixer
 * channels. Clips up to StreamSeconds long are converted whole to 16-bit stereo and cached; longer
 * ones are converted buffer by buffer in an effect callback laid over a repeating silent chunk.
 * That callback runs on the mixer's audio thread, so streams_ is shared under streamMutex_. Until
 * Open has succeeded, Play returns 0.
 */
#include "platform/desktop/MixerAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

namespace desktop {

MixerAudioDevice::~MixerAudioDevice() {
    if (!open_) return;
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes. The
    // sample memory stays with the vectors, as the chunks only point into it.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : clips_) Mix_FreeChunk(c.chunk);
    if (silentChunk_) Mix_FreeChunk(silentChunk_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// ALSA's own error lines (a dozen when there is no sound card) would bury the game's one
// line saying it plays without sound. SDL loads the library by name at run time; loading it
// first, here, and giving it a silent handler keeps that for SDL's use too.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // A static local, so the library is loaded and the handler set once per process, however many
    // devices are opened.
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(quietAlsaError);
        return true;  // kept loaded: SDL and its handler use it from now on
    }();
    (void)done;
}

} // namespace

bool MixerAudioDevice::Open(std::string* error) {
    if (open_) return true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts to what the hardware wants, so our buffers
    // can always be 16-bit stereo.
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        // Undoes the subsystem start, so a failed Open leaves nothing running and can be tried
        // again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Channels);
    channelVoice_.assign(Channels, 0);
    silence_.assign(1024 * 2, 0);
    // The chunk points at silence_ without copying it, so that vector must not be resized while
    // the chunk lives.
    silentChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                     static_cast<Uint32>(silence_.size() * sizeof(int16_t)));
    open_ = true;
    return true;
}

std::vector<int16_t> MixerAudioDevice::ToStereo16(const engine::AudioClip& clip) {
    std::vector<int16_t> out(StereoFrameCount(clip) * 2);
    StereoFrames(clip, 0, out.data(), out.size() / 2, false);
    return out;
}

// Counts output frames whose position still falls on or before the last sample. With 100 samples
// at half of SampleRate, step is 0.5 and the count is 99 / 0.5 + 1 = 199; frame 198 lands exactly
// on sample 99.
size_t MixerAudioDevice::StereoFrameCount(const engine::AudioClip& clip) {
    if (clip.sampleCount() == 0 || clip.sampleRate <= 0) return 0;
    const double step = static_cast<double>(clip.sampleRate) / SampleRate;
    return static_cast<size_t>(std::floor((clip.sampleCount() - 1) / step)) + 1;
}

// Fills `frames` frames starting at output frame `from` and returns the frame to go on from, so a
// caller can convert a clip in pieces. Past the end it wraps to frame 0 when looping, and
// otherwise pads with silence.
size_t MixerAudioDevice::StereoFrames(const engine::AudioClip& clip, size_t from, int16_t* out, size_t frames, bool loop) {
    const size_t count = StereoFrameCount(clip);
    if (count == 0) {
        std::fill(out, out + frames * 2, int16_t{0});
        return from;
    }
    const double step = static_cast<double>(clip.sampleRate) / SampleRate;
    const size_t last = clip.sampleCount() - 1;
    size_t i = loop ? from % count : from;
    for (size_t k = 0; k < frames; ++k) {
        if (i >= count) {
            if (!loop) {
                std::fill(out + k * 2, out + frames * 2, int16_t{0});
                return i;
            }
            i = 0;
        }
        // As ToStereo16 has it, sample for sample.
        double pos = i * step;
        size_t a = static_cast<size_t>(pos);
        // Blends the two nearest samples: at step 0.5, frame 3 sits at 1.5 and takes half of
        // samples 1 and 2. The last sample has no right neighbour and is paired with itself, also
        // in a loop.
        size_t b = std::min(a + 1, last);
        double f = pos - a;
        double v = clip.sample(a) * (1.0 - f) + clip.sample(b) * f;
        // Clamped first, since a value beyond 1.0 would not fit in 16 bits.
        auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        out[k * 2] = s;
        out[k * 2 + 1] = s;
        ++i;
    }
    return i;
}

size_t MixerAudioDevice::heldSampleBytes() const {
    size_t bytes = 0;
    for (const auto& [key, c] : clips_) bytes += c.samples.size() * sizeof(int16_t);
    return bytes;
}

// Overwrites the silent chunk's output with the clip's next frames. A stereo frame takes 4 bytes,
// so a 4096-byte buffer asks for 1024 frames, and s.frame carries the position over to the next
// buffer.
void MixerAudioDevice::streamEffect(int channel, void* stream, int bytes, void* self) {
    auto* d = static_cast<MixerAudioDevice*>(self);
    if (channel < 0 || channel >= Channels || bytes <= 0) return;
    std::lock_guard lock(d->streamMutex_);
    Stream& s = d->streams_[channel];
    auto* out = static_cast<int16_t*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
    if (!s.clip) {
        std::fill(out, out + frames * 2, int16_t{0});
        return;
    }
    s.frame = StereoFrames(*s.clip, s.frame, out, frames, s.loop);
}

void MixerAudioDevice::streamDone(int channel, void* self) {
    auto* d = static_cast<MixerAudioDevice*>(self);
    if (channel < 0 || channel >= Channels) return;
    // Declared outside the locked block, so if this is the last reference the clip is destroyed
    // after the mutex is released.
    std::shared_ptr<const engine::AudioClip> gone;
    {
        std::lock_guard lock(d->streamMutex_);
        gone = std::move(d->streams_[channel].clip);
        d->streams_[channel] = Stream{};
    }
}

int MixerAudioDevice::playStreamed(std::shared_ptr<const engine::AudioClip> clip, bool loop) {
    if (!silentChunk_ || StereoFrameCount(*clip) == 0) return -1;
    // A clip played once ends with its channel; a little over its length, as the mixer
    // checks the time only once per buffer, and silence past the end costs nothing.
    const int ms = static_cast<int>(std::ceil(clip->length() * 1000.0f)) + 100;
    // The silent chunk repeats endlessly either way; for a clip played once only the time limit
    // ends the channel, 12600 ms for 12.5 seconds.
    const int ch = loop ? Mix_PlayChannel(-1, silentChunk_, -1) : Mix_PlayChannelTimed(-1, silentChunk_, -1, ms);
    if (ch < 0 || ch >= Channels) return -1;
    {
        // Released before the next mixer call: the audio thread holds the mixer's lock when it
        // takes this mutex in streamEffect, so taking the two in the opposite order here could
        // deadlock.
        std::lock_guard lock(streamMutex_);
        streams_[ch] = Stream{std::move(clip), 0, loop};
    }
    if (Mix_RegisterEffect(ch, &MixerAudioDevice::streamEffect, &MixerAudioDevice::streamDone, this) == 0) {
        Mix_HaltChannel(ch);
        std::lock_guard lock(streamMutex_);
        streams_[ch] = Stream{};
        return -1;
    }
    return ch;
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto it = clips_.find(clip.get());
    // The key is a bare address, which a new clip may reuse after the old one is destroyed. The
    // weak pointer tells them apart without keeping the clip alive.
    if (it != clips_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    if (it != clips_.end()) {
        // Another clip now lives at that address: the old one is gone.
        for (int ch = 0; ch < Channels; ++ch)
            if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second.chunk);
        clips_.erase(it);
    }
    CachedClip c;
    c.clip = clip;
    c.samples = ToStereo16(*clip);
    if (c.samples.empty()) return nullptr;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()),
                                static_cast<Uint32>(c.samples.size() * sizeof(int16_t)));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    // Moving the entry keeps the vector's heap buffer in place, so the chunk's pointer into it
    // stays valid.
    clips_.emplace(clip.get(), std::move(c));
    return chunk;
}

// Returns the new voice's number, or 0 when nothing was started.
int MixerAudioDevice::Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) {
    if (!open_ || !clip) return 0;
    int ch = -1;
    if (clip->length() > StreamSeconds) {
        ch = playStreamed(std::move(clip), loop);
    } else {
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return 0;
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= Channels) return 0;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    int voice = nextVoice_++;
    // The mixer picked a free channel, but the finished voice that used it last may still be
    // recorded. Dropping it keeps the old number from reaching the new sound.
    if (int old = channelVoice_[ch]) voiceChannel_.erase(old);
    channelVoice_[ch] = voice;
    voiceChannel_[voice] = ch;
    return voice;
}

// Gives -1 unless both tables agree that the voice holds the channel.
int MixerAudioDevice::channelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || channelVoice_[it->second] != voice) return -1;
    return it->second;
}

void MixerAudioDevice::Stop(int voice) {
    int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // Both tables are cleared, so stopping the same voice again does nothing, even once the
    // channel plays something else.
    voiceChannel_.erase(voice);
    channelVoice_[ch] = 0;
}

void MixerAudioDevice::SetVolume(int voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioDevice::IsPlaying(int voice) const {
    int ch = channelOf(voice);
    // A voice that ended by itself stays in the tables until its channel is reused, so the mixer
    // has to be asked too.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

} // namespace desktop
