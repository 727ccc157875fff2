// Writes the game's music to a WAV file (16-bit mono), to listen to it or measure it.
// Usage: zs-render-music OUT.wav [BARS]
// Prints its figures too: loudness per section, peak, the step at the loop point and the
// weakest downbeat.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/MusicComposer.h"
#include "content/MusicFigures.h"

namespace {

void put32(std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); }
void put16(std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); }

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.wav [BARS]\n", argv[0]);
        return 2;
    }
    const int bars = argc > 2 ? std::atoi(argv[2]) : content::MusicComposer::Bars;
    auto clip = content::MusicComposer::Compose(bars);
    std::ofstream f(argv[1], std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const uint32_t bytes = static_cast<uint32_t>(clip->samples.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, static_cast<uint32_t>(clip->sampleRate));
    put32(f, static_cast<uint32_t>(clip->sampleRate * 2));
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (float v : clip->samples) {
        const long s = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    std::printf("%s: %.1f s at %d Hz, %zu samples\n", argv[1], clip->length(), clip->sampleRate, clip->samples.size());
    const auto figures = content::MusicFigures::Of(*clip, content::MusicComposer::BarSeconds(), content::MusicComposer::BarsPerSection);
    std::printf("sections (dBFS):");
    for (float db : figures.sectionDb) std::printf(" %.1f", db);
    std::printf("\npeak: %.3f (%.1f dBFS)\nseam step: %+.2f dB\nweakest downbeat: %.2f of the usual\n", figures.peak,
                figures.peakDb, figures.seamStepDb, figures.weakestDownbeat);
    return f ? 0 : 1;
}
