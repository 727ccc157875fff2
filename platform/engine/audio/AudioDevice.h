#pragma once
// The backend's mixer. A voice is one playing clip; sources keep the voices they started.
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip; returns a voice id (> 0), or 0 when it cannot play.
    virtual int Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

} // namespace engine
