/*
 * Keeps the history of plays apart from the table of voices, so stopping a voice leaves its
 * record, and clearing the records leaves the voices playing.
 */
#pragma once
// Mixer without sound: remembers what played, on the engine's clock, for tests and scripts.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioDevice.h"

namespace engine {

class RecordingAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
        bool loop;
        double at;
    };

    // The clock must count in seconds, because elapsed time is compared with clip length, and must
    // stay callable as long as the device is used.
    explicit RecordingAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}

    int Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override { voices_.erase(voice); }
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

    const std::vector<PlayRecord>& played() const { return played_; }
    int CountPlayed(const std::string& clip) const;
    void ClearRecords() { played_.clear(); }
    float VolumeOf(int voice) const;

private:
    struct Voice {
        // Shared ownership keeps the clip's length available after the caller lets go.
        std::shared_ptr<const AudioClip> clip;
        float volume;
        bool loop;
        double start;
    };
    std::function<double()> clock_;
    std::map<int, Voice> voices_;
    std::vector<PlayRecord> played_;
    // Starts at 1 because 0 means a failed play.
    int next_ = 1;
};

} // namespace engine
