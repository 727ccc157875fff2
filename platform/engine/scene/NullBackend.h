#pragma once
// A host with no screen, no input and no sound, for tools that build a scene to compute
// with it (arrangements, analysis) rather than to play it.
#include "platform/engine/audio/RecordingAudioDevice.h"
#include "platform/engine/scene/Backend.h"

namespace engine {

class NullBackend : public Backend {
public:
    double Now() override { return 0.0; }
    void PollEvents(InputEvents& out) override { out.clear(); }
    int ScreenWidth() const override { return 720; }
    int ScreenHeight() const override { return 1280; }
    AudioDevice& Audio() override { return audio_; }

private:
    RecordingAudioDevice audio_{[] { return 0.0; }};
};

} // namespace engine
