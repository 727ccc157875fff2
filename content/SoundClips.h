#pragma once
// The game's sounds, made from oscillators and noise when the game starts, so no
// recordings ship with it: the turning tick, the settle, the cancelled turn, the
// interface click, the win jingle and the music (MusicComposer).
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace content {

struct SoundClips {
    static constexpr int SampleRate = 44100;

    static std::shared_ptr<engine::AudioClip> Rotation();
    static std::shared_ptr<engine::AudioClip> RotationStopped();
    static std::shared_ptr<engine::AudioClip> RotationCanceled();
    static std::shared_ptr<engine::AudioClip> Click();
    static std::shared_ptr<engine::AudioClip> WinJingle();
    // The music, four sections at MusicComposer::SampleRate; loops without a seam.
    static std::shared_ptr<engine::AudioClip> Music();
};

} // namespace content
