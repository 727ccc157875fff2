#include "content/SoundClips.h"

#include "content/MusicComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Rate = static_cast<float>(SoundClips::SampleRate);

std::shared_ptr<engine::AudioClip> make(const char* name, float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->sampleRate = SoundClips::SampleRate;
    c->samples.assign(static_cast<size_t>(seconds * Rate), 0.0f);
    return c;
}

// Small deterministic noise, so every start makes the same sounds.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A sine by recurrence: one multiply-add a sample instead of a call to sin, which keeps
// the start-up synthesis of the music to a few milliseconds.
struct Sine {
    double k, y1, y2;
    Sine(double freq, double phase = 0.0) {
        double w = 2.0 * 3.14159265358979 * freq / Rate;
        k = 2.0 * std::cos(w);
        y1 = std::sin(phase - w);
        y2 = std::sin(phase - 2.0 * w);
    }
    float next() {
        double y = k * y1 - y2;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// Exponential decay with time constant `tau` seconds, one multiply a sample.
struct Decay {
    double v = 1.0, f;
    explicit Decay(double tau) : f(std::exp(-1.0 / (tau * Rate))) {}
    float next() {
        double r = v;
        v *= f;
        return static_cast<float>(r);
    }
};

float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A struck tone: a few partials with their own decays and a short attack.
void bell(std::vector<float>& out, float start, float freq, float gain, float decay, float brightness) {
    const size_t from = static_cast<size_t>(start * Rate);
    const size_t len = std::min(out.size() - std::min(out.size(), from), static_cast<size_t>(decay * 6.0f * Rate));
    const float partials[4][2] = {{1.0f, 1.0f}, {2.0f, 0.5f}, {3.01f, 0.25f}, {4.2f, 0.12f}};
    for (int p = 0; p < 4; ++p) {
        const float amp = gain * partials[p][1] * (p == 0 ? 1.0f : brightness);
        Sine osc(freq * partials[p][0]);
        Decay env(decay / (1.0f + p * 0.8f));
        for (size_t i = 0; i < len; ++i) {
            float attack = std::min(1.0f, i / (0.004f * Rate));
            out[from + i] += amp * attack * osc.next() * env.next();
        }
    }
}

void normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0.0f) return;
    for (float& v : s) v *= peak / m;
}

// Short fade at the end so a clip never stops on a click.
void fadeOut(std::vector<float>& s, float seconds) {
    size_t n = std::min(s.size(), static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / n;
}

} // namespace

std::shared_ptr<engine::AudioClip> SoundClips::Rotation() {
    // A light wooden tick: a filtered noise burst over a short resonant tone.
    auto c = make("Rotation", 0.05f);
    Noise n;
    float lp = 0.0f;
    for (size_t i = 0; i < c->samples.size(); ++i) {
        float t = i / Rate;
        lp += 0.35f * (n.next() - lp);
        float env = std::exp(-t / 0.006f);
        c->samples[i] = lp * env * 0.8f + std::sin(2.0f * Pi * 1900.0f * t) * std::exp(-t / 0.012f) * 0.5f;
    }
    normalize(c->samples, 0.35f);
    fadeOut(c->samples, 0.005f);
    return c;
}

std::shared_ptr<engine::AudioClip> SoundClips::RotationStopped() {
    // The ring settling into place: a deeper, rounder knock.
    auto c = make("RotationStopped", 0.16f);
    Noise n;
    float lp = 0.0f;
    for (size_t i = 0; i < c->samples.size(); ++i) {
        float t = i / Rate;
        lp += 0.15f * (n.next() - lp);
        float body = std::sin(2.0f * Pi * 520.0f * t) * std::exp(-t / 0.035f) +
                     0.5f * std::sin(2.0f * Pi * 780.0f * t) * std::exp(-t / 0.02f);
        c->samples[i] = body + lp * std::exp(-t / 0.008f) * 1.5f;
    }
    normalize(c->samples, 0.5f);
    fadeOut(c->samples, 0.02f);
    return c;
}

std::shared_ptr<engine::AudioClip> SoundClips::RotationCanceled() {
    // A soft falling blip: the turn slides back.
    auto c = make("RotationCanceled", 0.14f);
    float phase = 0.0f;
    for (size_t i = 0; i < c->samples.size(); ++i) {
        float t = i / Rate;
        float f = 660.0f * std::pow(0.55f, t / 0.14f);
        phase += 2.0f * Pi * f / Rate;
        float env = std::min(1.0f, t / 0.005f) * std::exp(-t / 0.05f);
        c->samples[i] = std::sin(phase) * env;
    }
    normalize(c->samples, 0.4f);
    fadeOut(c->samples, 0.02f);
    return c;
}

std::shared_ptr<engine::AudioClip> SoundClips::Click() {
    auto c = make("Click", 0.04f);
    for (size_t i = 0; i < c->samples.size(); ++i) {
        float t = i / Rate;
        c->samples[i] = std::sin(2.0f * Pi * 2600.0f * t) * std::exp(-t / 0.004f) +
                        0.4f * std::sin(2.0f * Pi * 1300.0f * t) * std::exp(-t / 0.008f);
    }
    normalize(c->samples, 0.4f);
    fadeOut(c->samples, 0.005f);
    return c;
}

std::shared_ptr<engine::AudioClip> SoundClips::WinJingle() {
    // A rising major arpeggio that rings out in a chord.
    auto c = make("WinJingle", 2.6f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) bell(c->samples, 0.11f * i, midi(notes[i]), 1.0f, 0.5f, 0.5f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f, 88.0f}) bell(c->samples, 0.5f, midi(n), 0.6f, 0.8f, 0.35f);
    normalize(c->samples, 0.6f);
    fadeOut(c->samples, 0.3f);
    return c;
}

std::shared_ptr<engine::AudioClip> SoundClips::Music() { return MusicComposer::Compose(); }

} // namespace content
