#pragma once
// Plays clips through the backend's mixer. Play restarts the source's own clip; PlayOneShot
// adds an overlapping voice. Volume and mute apply at once to every voice still playing.
// Like any component it only sounds while active and enabled: deactivating its object
// stops its voices, and plays asked for meanwhile are ignored. With playOnAwake the clip
// starts each time the source becomes active.
#include <memory>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void setVolume(float v);
    bool mute() const { return mute_; }
    void setMute(bool m);

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    void Stop();
    // True while any of its voices plays (one-shots included).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    bool InspectField(std::string_view field, std::string& out) const override;

private:
    struct Voice {
        int id;
        float scale;
    };
    void applyVolume();
    void prune();

    float volume_ = 1.0f;
    bool mute_ = false;
    int mainVoice_ = 0;
    std::vector<Voice> voices_;
};

} // namespace engine
