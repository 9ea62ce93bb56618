#include "UI/Performance/Render/GenomeHelixMesh.h"
#include "UI/Performance/Render/GenomeHelixTopology.h"

#include <benchmark/benchmark.h>

using namespace orvane::performance;

// One helix build and its measurement, as the renderer does at a level-of-detail change:
// quality tier (0 Low .. 3 Ultra) and the level-of-detail scale in tenths. Each build goes into
// a fresh mesh, since the renderer keeps the last accepted one while it builds the next.
static void BM_GenomeHelixBuildAndValidate (benchmark::State& state)
{
    const auto settings = makeHelixMeshSettings ((int) state.range (0), (float) state.range (1) / 10.0f, 1337, 12);
    size_t vertices = 0;

    for (auto _ : state)
    {
        GenomeHelixMesh mesh;
        buildGenomeHelixMesh (settings, mesh);
        const auto report = validateHelixTopology (mesh, settings);
        benchmark::DoNotOptimize (report.pass);
        vertices = mesh.backboneVertices.size() + mesh.rungVertices.size();
    }

    state.counters["vertices"] = (double) vertices;
}

BENCHMARK (BM_GenomeHelixBuildAndValidate)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 10, 16, 24, 30, 36 } })
    ->Unit (benchmark::kMillisecond);

// The same build into a kept spare mesh, whose storage a rebuild reuses.
static void BM_GenomeHelixRebuildIntoSpare (benchmark::State& state)
{
    const auto settings = makeHelixMeshSettings ((int) state.range (0), (float) state.range (1) / 10.0f, 1337, 12);
    GenomeHelixMesh mesh;
    buildGenomeHelixMesh (settings, mesh);

    for (auto _ : state)
    {
        buildGenomeHelixMesh (settings, mesh);
        const auto report = validateHelixTopology (mesh, settings);
        benchmark::DoNotOptimize (report.pass);
    }
}

BENCHMARK (BM_GenomeHelixRebuildIntoSpare)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 10, 16, 24, 30, 36 } })
    ->Unit (benchmark::kMillisecond);
