/*
 * Gives each play two entries, a lasting record and a voice whose end is worked out from the
 * clock. A voice that runs out stays in the table until Stop erases it, so its volume can still be
 * read.
 */
#include "platform/engine/audio/RecordingAudioDevice.h"

#include <algorithm>

namespace engine {

int RecordingAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    int id = next_++;
    // The name must be copied here, before the next statement moves the clip away.
    played_.push_back({clip->name, volume, loop, clock_()});
    voices_[id] = Voice{std::move(clip), volume, loop, clock_()};
    return id;
}

void RecordingAudioDevice::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume;
}

bool RecordingAudioDevice::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // A 2 second clip started at 10 plays until the clock reaches 12.
    return it->second.loop || clock_() - it->second.start < it->second.clip->length();
}

float RecordingAudioDevice::VolumeOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

int RecordingAudioDevice::CountPlayed(const std::string& clip) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](auto& r) { return r.clip == clip; }));
}

} // namespace engine
