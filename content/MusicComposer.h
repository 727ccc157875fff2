#pragma once
// The game's background music, written out as notes and played by small synthesizers when
// the game starts: a soft pad through an eight-bar progression, a plucked arpeggio and a
// round bass for the pulse, light percussion, and a bell melody over two of its three
// passes. Everything wraps round the loop point (note tails, the echo), so the clip loops
// without a seam.
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace content {

struct MusicComposer {
    // Soft music needs little above 10 kHz: half the effects' rate halves memory and work.
    static constexpr int SampleRate = 22050;
    static constexpr float BeatsPerMinute = 90.0f;
    static constexpr int BeatsPerBar = 4;
    static constexpr int Bars = 24;  // three passes of the progression: 64 seconds

    static float BarSeconds() { return BeatsPerBar * 60.0f / BeatsPerMinute; }
    // Renders the first `bars` bars as a loop of their own (the whole piece by default).
    static std::shared_ptr<engine::AudioClip> Compose(int bars = Bars);
};

} // namespace content
