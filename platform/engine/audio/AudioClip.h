#pragma once
// A sound held in memory: mono samples in [-1, 1], as floats, or, for a long one kept the
// whole run (the music), as 16-bit integers at half the bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    // The samples when `samples` is empty: full scale is 32767.
    std::vector<int16_t> samples16;

    size_t sampleCount() const { return samples.empty() ? samples16.size() : samples.size(); }
    float sample(size_t i) const { return samples.empty() ? static_cast<float>(samples16[i]) / 32767.0f : samples[i]; }
    float length() const { return sampleRate > 0 ? static_cast<float>(sampleCount()) / sampleRate : 0.0f; }

    // Keeps the samples as 16-bit integers, rounded as a 16-bit device would play them,
    // and gives the floats' memory back.
    void KeepAs16Bit() {
        if (samples.empty()) return;
        samples16.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            samples16[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        std::vector<float>().swap(samples);
    }
};

} // namespace engine
