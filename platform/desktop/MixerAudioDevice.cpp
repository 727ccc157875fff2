#include "platform/desktop/MixerAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

namespace desktop {

MixerAudioDevice::~MixerAudioDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : clips_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// ALSA's own error lines (a dozen when there is no sound card) would bury the game's one
// line saying it plays without sound. SDL loads the library by name at run time; loading it
// first, here, and giving it a silent handler keeps that for SDL's use too.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(Channels);
    channelVoice_.assign(Channels, 0);
    open_ = true;
    return true;
}

std::vector<int16_t> MixerAudioDevice::ToStereo16(const engine::AudioClip& clip) {
    std::vector<int16_t> out;
    if (clip.samples.empty() || clip.sampleRate <= 0) return out;
    const double step = static_cast<double>(clip.sampleRate) / SampleRate;
    const size_t frames = static_cast<size_t>(std::floor((clip.samples.size() - 1) / step)) + 1;
    out.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double pos = i * step;
        size_t a = static_cast<size_t>(pos);
        size_t b = std::min(a + 1, clip.samples.size() - 1);
        double f = pos - a;
        double v = clip.samples[a] * (1.0 - f) + clip.samples[b] * f;
        auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto it = clips_.find(clip.get());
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
    clips_.emplace(clip.get(), std::move(c));
    return chunk;
}

int MixerAudioDevice::Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) {
    if (!open_ || !clip) return 0;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= Channels) return 0;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    int voice = nextVoice_++;
    if (int old = channelVoice_[ch]) voiceChannel_.erase(old);
    channelVoice_[ch] = voice;
    voiceChannel_[voice] = ch;
    return voice;
}

int MixerAudioDevice::channelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || channelVoice_[it->second] != voice) return -1;
    return it->second;
}

void MixerAudioDevice::Stop(int voice) {
    int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    voiceChannel_.erase(voice);
    channelVoice_[ch] = 0;
}

void MixerAudioDevice::SetVolume(int voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudioDevice::IsPlaying(int voice) const {
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

} // namespace desktop
