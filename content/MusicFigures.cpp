#include "content/MusicFigures.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

float db(double rms) { return static_cast<float>(20.0 * std::log10(std::max(rms, 1e-12))); }

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

} // namespace

MusicFigures MusicFigures::Of(const engine::AudioClip& clip, float barSeconds, int barsPerSection) {
    MusicFigures f;
    const std::vector<float>& s = clip.samples;
    if (s.empty() || clip.sampleRate <= 0) return f;
    const size_t bar = static_cast<size_t>(std::lround(barSeconds * clip.sampleRate));
    const size_t bars = bar > 0 ? s.size() / bar : 0;
    if (bars == 0) return f;

    for (float v : s) f.peak = std::max(f.peak, std::fabs(v));
    f.peakDb = db(f.peak);
    const size_t section = bar * static_cast<size_t>(std::max(1, barsPerSection));
    for (size_t from = 0; from + section <= s.size(); from += section) f.sectionDb.push_back(db(rms(s, from, from + section)));
    f.seamStepDb = db(rms(s, (bars - 1) * bar, bars * bar)) - db(rms(s, 0, bar));

    // Below the bass line's notes (its lowest is 65 Hz) only the kick's thump rings: four
    // one-pole low-passes at 50 Hz, run twice round the loop so that its start already
    // carries the end's state.
    std::vector<float> low(s.begin(), s.end());
    const float a = 1.0f - std::exp(-2.0f * 3.14159265f * 50.0f / static_cast<float>(clip.sampleRate));
    for (int pole = 0; pole < 4; ++pole) {
        float y = 0.0f;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < low.size(); ++i) {
                y += a * (low[i] - y);
                if (pass == 1) low[i] = y;
            }
    }
    // The thump after the bar line, once the filters have caught it.
    const size_t from = static_cast<size_t>(0.03f * clip.sampleRate), to = static_cast<size_t>(0.2f * clip.sampleRate);
    std::vector<float> strength;
    for (size_t b = 0; b < bars; ++b) strength.push_back(static_cast<float>(rms(low, b * bar + from, b * bar + to)));
    std::vector<float> sorted = strength;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float median = std::max(sorted[sorted.size() / 2], 1e-9f);
    f.weakestDownbeat = 1e9f;
    for (float v : strength) {
        f.downbeats.push_back(v / median);
        f.weakestDownbeat = std::min(f.weakestDownbeat, v / median);
    }
    return f;
}

} // namespace content
