#pragma once
// The game's background music, written out as notes and played by small synthesizers when
// the game starts: a soft pad through an eight-bar progression and a bridge, a plucked
// arpeggio, a round bass and light percussion for the pulse in every bar, and a bell
// melody that changes from section to section. Every section is brought to one loudness
// and everything wraps round the loop point (note tails, the echo), so the clip loops
// without a seam in level or rhythm.
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace content {

struct MusicComposer {
    // Soft music needs little above 10 kHz: half the effects' rate halves memory and work.
    static constexpr int SampleRate = 22050;
    static constexpr float BeatsPerMinute = 90.0f;
    static constexpr int BeatsPerBar = 4;
    // Four sections of eight bars that follow each other: the progression bare, with the
    // tune, with its higher answer, then a bridge on chords of its own. 85 seconds.
    static constexpr int BarsPerSection = 8;
    static constexpr int Sections = 4;
    static constexpr int Bars = BarsPerSection * Sections;

    static float BarSeconds() { return BeatsPerBar * 60.0f / BeatsPerMinute; }
    // Renders the first `bars` bars as a loop of their own (the whole piece by default).
    static std::shared_ptr<engine::AudioClip> Compose(int bars = Bars);
};

} // namespace content
