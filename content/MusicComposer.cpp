#include "content/MusicComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {
namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr float Rate = static_cast<float>(MusicComposer::SampleRate);
constexpr float Beat = 60.0f / MusicComposer::BeatsPerMinute;

float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// One shared sine table: phase-modulated tones need a sine of any phase, fast.
struct SineTable {
    static constexpr int Size = 4096;
    std::array<float, Size + 1> v;
    SineTable() {
        for (int i = 0; i <= Size; ++i) v[i] = static_cast<float>(std::sin(TwoPi * i / Size));
    }
    // `phase` in turns.
    float operator()(double phase) const {
        double w = phase - static_cast<double>(static_cast<int64_t>(phase));
        if (w < 0.0) w += 1.0;
        const double p = w * Size;
        const int i = static_cast<int>(p);
        float f = static_cast<float>(p - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable& sine() {
    static const SineTable table;
    return table;
}

// A loop buffer: writes past the end come round to the start, so tails ring over the seam.
struct Loop {
    std::vector<float> s;
    // A tail is shorter than the loop, so one wrap is enough (and cheaper than a division).
    void add(size_t i, float v) { s[i < s.size() ? i : (i - s.size()) % s.size()] += v; }
};

struct Chord {
    std::array<float, 4> notes;  // the pad's voicing
    float root;                  // the bass note
};

// Fmaj7, G6, Em7, Am7, Dm7, G7sus4, Cmaj9, G: a slow, bright wander that comes home on
// the last bar and leans back into the first.
const std::array<Chord, 8> Progression = {{
    {{53, 57, 60, 64}, 41},
    {{55, 59, 62, 64}, 43},
    {{52, 55, 59, 62}, 40},
    {{57, 60, 64, 67}, 45},
    {{50, 53, 57, 60}, 38},
    {{55, 60, 62, 65}, 43},
    {{52, 55, 59, 62}, 36},
    {{55, 59, 62, 67}, 43},
}};

struct Note {
    float beat;    // from the start of its pass
    float length;  // beats
    float pitch;   // MIDI note
};

// The tune of the second pass: a question over the first four bars, an answer over the rest.
const std::vector<Note> TuneA = {
    {0, 1.5f, 76}, {1.5f, 0.5f, 72}, {2, 1, 69}, {3, 1, 72},
    {4, 1.5f, 74}, {5.5f, 0.5f, 71}, {6, 2, 67},
    {8, 1, 71}, {9, 1, 74}, {10, 1, 76}, {11, 1, 79},
    {12, 3, 76}, {15, 0.5f, 74}, {15.5f, 0.5f, 72},
    {16, 1, 69}, {17, 1, 72}, {18, 1.5f, 77}, {19.5f, 0.5f, 76},
    {20, 2, 74}, {22, 1, 72}, {23, 1, 74},
    {24, 1.5f, 76}, {25.5f, 0.5f, 79}, {26, 1, 76}, {27, 1, 74},
    {28, 2, 74}, {30.5f, 0.5f, 71}, {31, 0.5f, 74}, {31.5f, 0.5f, 67},
};
// The third pass: the same shape, higher and busier.
const std::vector<Note> TuneB = {
    {0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 2, 72},
    {4, 0.5f, 74}, {4.5f, 0.5f, 76}, {5, 1, 74}, {6, 1, 71}, {7, 1, 67},
    {8, 0.5f, 67}, {8.5f, 0.5f, 71}, {9, 1.5f, 76}, {10.5f, 0.5f, 74}, {11, 1, 71},
    {12, 1, 72}, {13, 2, 69}, {15.5f, 0.5f, 76},
    {16, 1.5f, 77}, {17.5f, 0.5f, 76}, {18, 1, 74}, {19, 1, 72},
    {20, 1, 74}, {21, 2, 79}, {23, 1, 77},
    {24, 3, 76}, {27, 0.5f, 79}, {27.5f, 0.5f, 81},
    {28, 1.5f, 79}, {29.5f, 0.5f, 76}, {30, 2, 74},
};
// The fourth section's tune over the bridge: it climbs, then hands back to the start.
const std::vector<Note> TuneC = {
    {0, 2, 74}, {2, 1, 72}, {3, 1, 74}, {4, 2, 76}, {6, 2, 79},
    {8, 1.5f, 77}, {9.5f, 0.5f, 76}, {10, 2, 72}, {12, 3, 76}, {15, 1, 74},
    {16, 1, 76}, {17, 1, 79}, {18, 2, 81}, {20, 1, 79}, {21, 1, 76}, {22, 2, 74},
    {24, 1.5f, 77}, {25.5f, 0.5f, 76}, {26, 2, 72}, {28, 2, 74}, {30, 1, 71}, {31, 1, 67},
};
// Dm7, Em7, Fmaj7, G6, Am7, Em7, Fmaj7, G7sus4: the bridge rises where the main progression
// wanders, and its last bar leans into the first bar of the piece.
const std::array<Chord, 8> Bridge = {{
    {{50, 53, 57, 60}, 38},
    {{52, 55, 59, 62}, 40},
    {{53, 57, 60, 64}, 41},
    {{55, 59, 62, 64}, 43},
    {{57, 60, 64, 67}, 45},
    {{52, 55, 59, 62}, 40},
    {{53, 57, 60, 64}, 41},
    {{55, 60, 62, 65}, 43},
}};
// A few high notes in the first pass, so the melody is announced before it comes.
const std::vector<Note> Hints = {{16, 2, 81}, {24, 1.5f, 79}, {26, 2, 76}};

size_t at(float seconds) { return static_cast<size_t>(std::lround(seconds * Rate)); }

// A sine by recurrence, one multiply-add a sample, for the pad's many steady partials.
struct Sine {
    double k, y1, y2;
    Sine(double freq, double phase) {
        const double w = TwoPi * freq / Rate;
        k = 2.0 * std::cos(w);
        y1 = std::sin(phase - w);
        y2 = std::sin(phase - 2.0 * w);
    }
    double next() {
        const double y = k * y1 - y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Warm pad: two detuned voices of three partials per note, a slow swell and a long
// release into the next chord.
void pad(Loop& out, float start, float seconds, const Chord& c, float gain) {
    const float release = 1.2f, attack = 0.9f;
    const size_t from = at(start), len = at(seconds + release), hold = at(seconds), rise = at(attack);
    std::vector<Sine> partials;
    std::vector<double> weights;
    for (float n : c.notes)
        for (int d = 0; d < 2; ++d) {
            const double f = midi(n) * (d ? 1.0018 : 0.9982);
            const double w[3] = {1.0, 0.3, 0.12};
            for (int h = 0; h < 3; ++h) {
                partials.emplace_back(f * (h + 1), 0.13 * d + 0.4 * h);
                weights.push_back(w[h]);
            }
        }
    for (size_t i = 0; i < len; ++i) {
        double v = 0.0;
        for (size_t p = 0; p < partials.size(); ++p) v += weights[p] * partials[p].next();
        float env = i < rise ? static_cast<float>(i) / rise : 1.0f;
        if (i > hold) env *= std::max(0.0f, 1.0f - (i - hold) / (release * Rate));
        out.add(from + i, gain * env * static_cast<float>(v));
    }
}

// A struck tone made by phase modulation: bright at the strike, mellowing as it rings.
// Written to the dry mix and, at its own level, to the echo's send.
void fmTone(Loop& out, Loop& send, float start, float pitch, float seconds, float gain, float sendGain, float ratio,
            float index, float decay) {
    const double f = midi(pitch);
    const size_t from = at(start), len = at(seconds + decay * 3.0f);
    const double step = f / Rate, modStep = f * ratio / Rate;
    double p = 0.0, mp = 0.0;
    const double fall = std::exp(-1.0 / (decay * Rate)), mfall = std::exp(-1.0 / (decay * 0.35 * Rate));
    double env = 1.0, menv = 1.0;
    for (size_t i = 0; i < len; ++i) {
        const float t = i / Rate;
        float a = std::min(1.0f, t / 0.006f);
        if (t > seconds) a *= std::max(0.0f, 1.0f - (t - seconds) / (decay * 3.0f));
        const float v = sine()(p + index * menv * sine()(mp) / TwoPi);
        const float y = a * static_cast<float>(env) * v;
        out.add(from + i, gain * y);
        send.add(from + i, sendGain * y);
        p += step;
        mp += modStep;
        env *= fall;
        menv *= mfall;
    }
}

// Round bass: a sine with a touch of its octave, plucked.
void bass(Loop& out, float start, float pitch, float seconds, float gain) {
    const double f = midi(pitch);
    const size_t from = at(start), len = at(seconds + 0.15f);
    double p = 0.0;
    const double step = f / Rate;
    for (size_t i = 0; i < len; ++i) {
        const float t = i / Rate;
        float a = std::min(1.0f, t / 0.01f) * std::exp(-t / 1.1f);
        if (t > seconds) a *= std::max(0.0f, 1.0f - (t - seconds) / 0.15f);
        out.add(from + i, gain * a * (sine()(p) + 0.25f * sine()(2.0 * p)));
        p += step;
    }
}

// Soft kick: a sine falling from 110 to 45 Hz in a few hundredths of a second.
void kick(Loop& out, float start, float gain) {
    const size_t from = at(start), len = at(0.35f);
    double p = 0.0;
    for (size_t i = 0; i < len; ++i) {
        const float t = i / Rate;
        const double f = 45.0 + 65.0 * std::exp(-t / 0.03f);
        out.add(from + i, gain * std::min(1.0f, t / 0.002f) * std::exp(-t / 0.12f) * sine()(p));
        p += f / Rate;
    }
}

struct Noise {
    uint32_t state = 0x2545F491u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Shaker: high-passed noise in a short breath.
void shaker(Loop& out, float start, float gain, Noise& noise) {
    const size_t from = at(start), len = at(0.09f);
    float prev = 0.0f;
    for (size_t i = 0; i < len; ++i) {
        const float t = i / Rate;
        const float n = noise.next();
        const float hp = n - prev;
        prev = n;
        out.add(from + i, gain * std::min(1.0f, t / 0.012f) * std::exp(-t / 0.025f) * hp);
    }
}

// A small room: three echoes feeding back, run twice round the loop so the tail that
// leaves the end is heard at the start.
void echo(Loop& dry, const Loop& send, float wet) {
    const size_t n = send.s.size();
    const float delays[3] = {0.113f, 0.197f, 0.283f};
    const float feedback[3] = {0.42f, 0.36f, 0.30f};
    for (int k = 0; k < 3; ++k) {
        const size_t d = std::max<size_t>(1, at(delays[k]));
        std::vector<float> line(d, 0.0f);
        float lp = 0.0f;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i) {
                const size_t j = i % d;
                const float y = line[j];
                lp += 0.35f * (y - lp);  // each echo a little darker
                line[j] = send.s[i] + feedback[k] * lp;
                if (pass == 1) dry.s[i] += wet * y;
            }
    }
}

// Brings every section to the loudness of the whole loop, the gain gliding from one
// section's to the next over `glide` samples round each boundary (the loop point too), so
// that no pass of the loop comes in louder or softer than the one before.
void level(std::vector<float>& s, size_t section, size_t glide) {
    const size_t n = s.size();
    if (section == 0 || n < section * 2) return;
    const size_t count = n / section;
    auto rms = [&](size_t from, size_t to) {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(to - from));
    };
    const double whole = rms(0, n);
    std::vector<float> gain(count);
    for (size_t k = 0; k < count; ++k) {
        const double r = rms(k * section, k == count - 1 ? n : (k + 1) * section);
        gain[k] = r > 0.0 ? static_cast<float>(whole / r) : 1.0f;
    }
    glide = std::min(glide, section / 2);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = std::min(i / section, count - 1);
        const size_t into = i - k * section;
        const size_t left = (k == count - 1 ? n : (k + 1) * section) - i;
        float g = gain[k];
        // Half the glide on each side of a boundary.
        if (glide > 0 && into < glide / 2) {
            const float before = gain[(k + count - 1) % count];
            g = before + (g - before) * (0.5f + static_cast<float>(into) / glide);
        } else if (glide > 0 && left <= glide / 2) {
            const float after = gain[(k + 1) % count];
            g = g + (after - g) * (0.5f - static_cast<float>(left) / glide);
        }
        s[i] *= g;
    }
}

} // namespace

std::shared_ptr<engine::AudioClip> MusicComposer::Compose(int bars) {
    bars = std::clamp(bars, 1, Bars);
    const float bar = BarSeconds();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "Music";
    clip->sampleRate = SampleRate;
    Loop mix, send;
    mix.s.assign(at(bars * bar), 0.0f);
    send.s.assign(mix.s.size(), 0.0f);
    Noise noise;

    // Each section: its chords, its tune and the tune's strength. The pulse (arpeggio, bass,
    // kick, shaker) plays in every bar of every section, so no seam drops the rhythm.
    struct Section {
        const std::array<Chord, 8>* chords;
        const std::vector<Note>* tune;
        float tuneGain;
    };
    const std::array<Section, Sections> sections = {{
        {&Progression, &Hints, 0.08f},
        {&Progression, &TuneA, 0.13f},
        {&Progression, &TuneB, 0.13f},
        {&Bridge, &TuneC, 0.12f},
    }};
    // The arpeggio's walk through the four voiced notes and the top one an octave up; the
    // bridge walks the other way round.
    const int arp[8] = {0, 2, 1, 3, 2, 4, 3, 1};
    const int arpBack[8] = {4, 2, 3, 1, 2, 0, 1, 3};
    for (int b = 0; b < bars; ++b) {
        const int pass = b / BarsPerSection;
        const Section& sec = sections[static_cast<size_t>(pass)];
        const Chord& c = (*sec.chords)[static_cast<size_t>(b % BarsPerSection)];
        const float t0 = b * bar;
        pad(mix, t0, bar, c, 0.024f);

        for (int e = 0; e < 8; ++e) {
            const int k = sec.chords == &Bridge ? arpBack[e] : arp[e];
            const float pitch = (k == 4 ? c.notes[0] + 12.0f : c.notes[k]) + 12.0f;
            const float accent = e % 2 ? 0.75f : 1.0f;
            fmTone(mix, send, t0 + e * Beat * 0.5f, pitch, Beat * 0.4f, 0.05f * accent, 0.045f * accent, 1.0f, 1.2f,
                   0.28f);
        }
        bass(mix, t0, c.root, Beat * 1.5f, 0.16f);
        bass(mix, t0 + Beat * 1.5f, c.root + 7.0f, Beat * 0.5f, 0.10f);
        bass(mix, t0 + Beat * 2.0f, c.root, Beat * 2.0f, 0.14f);

        kick(mix, t0, 0.22f);
        kick(mix, t0 + 2.0f * Beat, 0.17f);
        for (int e = 1; e < 8; e += 2) shaker(mix, t0 + e * Beat * 0.5f, 0.05f, noise);
    }

    for (int pass = 0; pass < Sections; ++pass) {
        const Section& sec = sections[static_cast<size_t>(pass)];
        for (const Note& n : *sec.tune) {
            const float start = pass * BarsPerSection * bar + n.beat * Beat;
            if (start >= bars * bar) continue;
            const float len = n.length * Beat * 0.92f;
            fmTone(mix, send, start, n.pitch, len, sec.tuneGain, sec.tuneGain * 1.2f, 2.0f, 1.6f, 0.9f);
        }
    }

    echo(mix, send, 0.35f);

    level(mix.s, at(BarsPerSection * bar), at(bar * 0.5f));

    // Leave headroom for the effects that play over the music.
    float peak = 0.0f;
    for (float v : mix.s) peak = std::max(peak, std::fabs(v));
    const float gain = peak > 0.0f ? 0.6f / peak : 0.0f;
    for (float& v : mix.s) v *= gain;
    clip->samples = std::move(mix.s);
    return clip;
}

} // namespace content
