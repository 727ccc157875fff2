/*
 * Tracks the voices this source started on the backend's mixer, so that later volume, mute and
 * stop calls can reach them. The voice from Play is also remembered apart, which lets a replay
 * replace it while one-shots go on. Ended voices are dropped when the next play begins, so the
 * list can hold finished ids in between.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {
namespace {
AudioDevice& device(const Component& c) { return c.gameObject().scene().engine().backend().Audio(); }
} // namespace

void AudioSource::setVolume(float v) {
    volume_ = Mathf::Clamp01(v);
    applyVolume();
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    applyVolume();
}

void AudioSource::applyVolume() {
    if (voices_.empty()) return;
    AudioDevice& dev = device(*this);
    // The scale stays with its voice: at volume 0.5 a one-shot scaled by 0.4 sounds at 0.2, and
    // unmuting brings back that same level.
    for (const Voice& v : voices_) dev.SetVolume(v.id, mute_ ? 0.0f : volume_ * v.scale);
}

void AudioSource::prune() {
    if (voices_.empty()) return;
    AudioDevice& dev = device(*this);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !dev.IsPlaying(v.id); }),
                  voices_.end());
    // Voice ids are positive, so 0 can mean that there is no main voice.
    if (mainVoice_ && std::none_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == mainVoice_; }))
        mainVoice_ = 0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    AudioDevice& dev = device(*this);
    if (mainVoice_) {
        dev.Stop(mainVoice_);
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == mainVoice_; }),
                      voices_.end());
        mainVoice_ = 0;
    }
    prune();
    // A muted source still starts its clip, at volume 0, so unmuting midway lets the rest be
    // heard.
    int id = dev.Play(clip, mute_ ? 0.0f : volume_, loop);
    if (id > 0) {
        mainVoice_ = id;
        voices_.push_back({id, 1.0f});
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    prune();
    // A negative scale becomes silence; one above 1 is passed on unclamped.
    float scale = std::max(volumeScale, 0.0f);
    int id = device(*this).Play(std::move(oneShot), mute_ ? 0.0f : volume_ * scale, false);
    if (id > 0) voices_.push_back({id, scale});
}

void AudioSource::Stop() {
    if (voices_.empty()) return;
    AudioDevice& dev = device(*this);
    for (const Voice& v : voices_) dev.Stop(v.id);
    voices_.clear();
    mainVoice_ = 0;
}

// Asks the mixer about each voice, since the list may still hold ended ones.
bool AudioSource::isPlaying() const {
    if (voices_.empty()) return false;
    AudioDevice& dev = device(*this);
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return dev.IsPlaying(v.id); });
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::InspectField(std::string_view field, std::string& out) const {
    if (field == "isPlaying") out = InspectFormat::Of(isPlaying());
    else if (field == "volume") out = InspectFormat::Of(volume_);
    else if (field == "mute") out = InspectFormat::Of(mute_);
    else if (field == "clip") out = clip ? clip->name : "";
    else return false;
    return true;
}

} // namespace engine
