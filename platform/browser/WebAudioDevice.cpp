/*
 * Plays clips through the page's Web Audio, with the C++ side handing out numbers and the page
 * keeping the objects behind them in Module.zsAudio. Play finds or makes the clip's buffer, then
 * starts a voice on it; the voice number is what Stop, SetVolume and IsPlaying take. Open must
 * succeed first, since creating buffers and voices relies on Module.zsAudio being there, and until
 * then the public calls do nothing.
 */
#include "platform/browser/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace browser {
namespace {

// clang-format off
EM_JS(int, zs_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var a = Module.zsAudio = { ctx: new Ctx(), buffers: {}, voices: {} };
    var resume = function() { if (a.ctx.state !== "running") a.ctx.resume(); };
    ["touchend", "mousedown", "keydown"].forEach(function(k) { window.addEventListener(k, resume, true); });
    return 1;
});
EM_JS(void, zs_audio_close, (), {
    var a = Module.zsAudio;
    if (a) { a.ctx.close(); Module.zsAudio = null; }
});
// The shift turns a byte address into an index of 4-byte floats: address 4096 is element 1024.
// copyToChannel copies, so the caller may free the samples afterwards. Web Audio refuses a buffer
// of length 0, hence the minimum of 1.
EM_JS(void, zs_audio_buffer, (int id, const float* samples, int count, int rate), {
    var a = Module.zsAudio;
    var b = a.ctx.createBuffer(1, Math.max(1, count), rate);
    b.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    a.buffers[id] = b;
});
EM_JS(void, zs_audio_drop_buffer, (int id), { if (Module.zsAudio) delete Module.zsAudio.buffers[id]; });
EM_JS(void, zs_audio_play, (int voice, int buffer, float volume, int loop), {
    var a = Module.zsAudio;
    var b = a.buffers[buffer];
    // Before the player's first touch the context is suspended: a one-shot would sound late,
    // so it is only timed as if it played; loops (the music) start when the context does.
    if (a.ctx.state !== "running" && !loop) {
        // Such a voice has no source or gain, only an end time: a clip of 0.5 seconds counts as
        // playing for 500 milliseconds.
        a.voices[voice] = { until: performance.now() + b.duration * 1000 };
        return;
    }
    var source = a.ctx.createBufferSource();
    source.buffer = b;
    source.loop = !!loop;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(a.ctx.destination);
    a.voices[voice] = { source: source, gain: gain };
    source.onended = function() { if (a.voices[voice] && a.voices[voice].source === source) delete a.voices[voice]; };
    source.start();
});
EM_JS(void, zs_audio_stop, (int voice), {
    var a = Module.zsAudio;
    var v = a && a.voices[voice];
    if (!v) return;
    if (v.source) { try { v.source.stop(); } catch (e) {} }
    delete a.voices[voice];
});
EM_JS(void, zs_audio_volume, (int voice, float volume), {
    var a = Module.zsAudio;
    var v = a && a.voices[voice];
    if (v && v.gain) v.gain.gain.value = volume;
});
// A voice with a source counts as playing until it ends or is stopped, even a loop still waiting
// for the context to resume.
EM_JS(int, zs_audio_playing, (int voice), {
    var a = Module.zsAudio;
    var v = a && a.voices[voice];
    if (!v) return 0;
    if (v.until !== undefined && performance.now() > v.until) { delete a.voices[voice]; return 0; }
    return 1;
});
// clang-format on

} // namespace

WebAudioDevice::~WebAudioDevice() {
    if (open_) zs_audio_close();
}

bool WebAudioDevice::Open() {
    open_ = zs_audio_open() != 0;
    return open_;
}

// Returns the page's buffer for a clip, making it on first use. Buffers are keyed by the clip's
// address, so expired entries must go before the lookup: a new clip may be allocated where a dead
// one was and would otherwise get the old sound.
int WebAudioDevice::bufferFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    // Buffers of clips that are gone are let go.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            zs_audio_drop_buffer(it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.id;
    const int id = nextBuffer_++;
    if (clip->samples.empty()) {
        // Kept as 16-bit: the page's buffer takes floats, and copies them.
        std::vector<float> floats(clip->sampleCount());
        for (size_t i = 0; i < floats.size(); ++i) floats[i] = clip->sample(i);
        zs_audio_buffer(id, floats.data(), static_cast<int>(floats.size()), std::max(3000, clip->sampleRate));
    } else {
        zs_audio_buffer(id, clip->samples.data(), static_cast<int>(clip->samples.size()), std::max(3000, clip->sampleRate));
    }
    // The entry holds the clip weakly, so the cache does not keep it alive.
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

// Returns 0 when nothing was started; voice numbers begin at 1, so 0 never names a voice.
int WebAudioDevice::Play(std::shared_ptr<const engine::AudioClip> clip, float volume, bool loop) {
    if (!open_ || !clip || clip->sampleCount() == 0) return 0;
    const int buffer = bufferFor(clip);
    const int voice = nextVoice_++;
    zs_audio_play(voice, buffer, std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0);
    return voice;
}

// A voice that has already ended is no longer in the page's table, and stopping it has no effect.
void WebAudioDevice::Stop(int voice) {
    if (open_) zs_audio_stop(voice);
}

void WebAudioDevice::SetVolume(int voice, float volume) {
    if (open_) zs_audio_volume(voice, std::clamp(volume, 0.0f, 1.0f));
}

bool WebAudioDevice::IsPlaying(int voice) const { return open_ && zs_audio_playing(voice) != 0; }

} // namespace browser
