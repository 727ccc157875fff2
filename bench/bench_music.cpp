// What the music costs at start-up: composing the whole loop (done on the sound loader's
// worker, off the first frame) and its memory, as the float clip and as the mixer's copy.
#include <benchmark/benchmark.h>

#include "content/MusicComposer.h"

namespace {

void BM_ComposeMusic(benchmark::State& state) {
    size_t bytes = 0;
    float seconds = 0.0f;
    for (auto _ : state) {
        auto clip = content::MusicComposer::Compose();
        bytes = clip->samples.size() * sizeof(float);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples.data());
    }
    state.counters["seconds"] = seconds;
    state.counters["clip_MB"] = bytes / 1e6;
    // The desktop mixer keeps its own copy, 16-bit stereo at 44.1 kHz.
    state.counters["mixer_MB"] = seconds * 44100.0 * 2 * 2 / 1e6;
}
BENCHMARK(BM_ComposeMusic)->Unit(benchmark::kMillisecond);

} // namespace
