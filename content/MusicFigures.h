#pragma once
// What a listener hears of the music loop, as numbers: the loudness of each section (its
// root-mean-square level in dB below full scale), the peak, the step in loudness where the
// loop comes round (its last bar against its first), and how strongly each bar's downbeat
// lands in the bass (the kick), against the loop's usual downbeat.
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace content {

struct MusicFigures {
    std::vector<float> sectionDb;  // dBFS, one per section
    float peak = 0.0f;             // largest sample, as a fraction of full scale
    float peakDb = 0.0f;
    float seamStepDb = 0.0f;       // last bar's level minus the first bar's, dB
    std::vector<float> downbeats;  // per bar: its downbeat's low-band strength over the median bar's
    float weakestDownbeat = 0.0f;

    // `barsPerSection` bars of `barSeconds` make a section.
    static MusicFigures Of(const engine::AudioClip& clip, float barSeconds, int barsPerSection);
};

} // namespace content
