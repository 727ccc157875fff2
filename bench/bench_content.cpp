// What building the spheres into the scene costs: the design (once per run, cached),
// the meshes, and the whole scene step for each sphere.
#include <benchmark/benchmark.h>

#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"
#include "content/SphereMesher.h"
#include "platform/engine/scene/Engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// The engine and backend are made and destroyed inside each pass, so their cost is part of the
// time reported for a sphere.
void BM_BuildSphere(benchmark::State& state) {
    const auto kind = static_cast<LevelType>(state.range(0));
    content::Design(kind);  // the design is made once and kept; the scene step is measured
    // Overwritten on each pass and not summed, so the counter shows the triangles of one sphere
    // however many passes run.
    size_t triangles = 0;
    for (auto _ : state) {
        engine::HeadlessBackend backend;
        engine::Engine eng(backend);
        eng.scene().BeginLoad();
        content::BuiltSphere b = content::BuildSphere(eng.scene(), kind);
        eng.scene().EndLoad();
        triangles = b.triangles;
        benchmark::DoNotOptimize(b.sphere);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildSphere)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// No design is asked for before the loop, so the first pass also pays for designs that are not
// cached yet.
void BM_BuildAllSpheres(benchmark::State& state) {
    for (auto _ : state) {
        engine::HeadlessBackend backend;
        engine::Engine eng(backend);
        eng.scene().BeginLoad();
        auto all = content::BuildSpheres(eng.scene(), nullptr, false);
        eng.scene().EndLoad();
        benchmark::DoNotOptimize(all.Sphere8Colors.sphere);
    }
}
BENCHMARK(BM_BuildAllSpheres)->Unit(benchmark::kMillisecond);

void BM_MakeDesigns(benchmark::State& state) {
    for (auto _ : state) {
        // Calls MakeDesign directly, since asking Design for a kept result would measure only the
        // lookup after the first pass.
        auto d = content::MakeDesign(LevelType::EightColors, "bench", 0.37f, 0.012f,
                                     {{{1, 0, 0}, 0.37f, 2.0f}}, {{SideColor::White, "Side White", {0, 0, 0}, {1.2f, 1.2f, 1.2f}}});
        benchmark::DoNotOptimize(d.pieces.data());
    }
}
BENCHMARK(BM_MakeDesigns)->Unit(benchmark::kMillisecond);

void BM_MeshPatch(benchmark::State& state) {
    // Fetched before the loop and held by reference, which leaves the meshing of the first piece's
    // outline as the only work timed.
    const auto& d = content::Design(LevelType::EightColors);
    for (auto _ : state) benchmark::DoNotOptimize(content::MeshRegion(d.pieces[0].outline, 1.0f));
}
BENCHMARK(BM_MeshPatch)->Unit(benchmark::kMicrosecond);

} // namespace
