#include "Wavetables/AtlasAnalysis.h"
#include "Wavetables/WavetableBehaviourData.h"

#include <benchmark/benchmark.h>

namespace
{
/** A fresh real capture of numFrames noise frames of 2048 samples, as the provider hands it on. */
WavetableAtlasPreview noiseCapture (int numFrames)
{
    juce::Random random (11);
    WavetableAtlasPreview p;
    p.frameCount = numFrames;
    p.samplesPerFrame = p.sourceSamplesPerFrame = 2048;
    p.samples.resize ((size_t) numFrames * 2048);
    for (auto& v : p.samples)
        v = 2.0f * random.nextFloat() - 1.0f;
    p.kind = 1;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = p.hasMorphAxis = true;
    p.slot = 1;
    return p;
}
} // namespace

// One atlas analysis without the cache: every run counts as a new capture. Frame stacks of
// 64 frames or more are read on 64 x 256 values, so 256 frames cost about what 64 do.
static void BM_AtlasAnalysis (benchmark::State& state)
{
    auto preview = noiseCapture ((int) state.range (0));
    AtlasAnalysisCache cache;
    std::uint64_t revision = 0;

    for (auto _ : state)
    {
        preview.previewRevision = preview.contentRevision = preview.identityRevision = ++revision;
        analyseAtlasPreview (cache, preview);
        benchmark::DoNotOptimize (preview.analysis.confidence);
    }
}
BENCHMARK (BM_AtlasAnalysis)->Arg (4)->Arg (64)->Arg (256)->Unit (benchmark::kMicrosecond);

// What the precompute adds per table after the analysis: frame metrics, regions and the model.
static void BM_BehaviourModel (benchmark::State& state)
{
    auto preview = noiseCapture (64);
    preview.recomputeFrameMetrics();
    AtlasAnalysisCache cache;
    analyseAtlasPreview (cache, preview);

    WavetableRegistryEntry entry;
    entry.index = 2;
    entry.id = "bench";

    for (auto _ : state)
    {
        preview.recomputeFrameMetrics();
        const auto regions = analyseBehaviourRegions (preview);
        auto model = buildBehaviourModel (entry, preview.analysis, &preview, regions, "bench");
        benchmark::DoNotOptimize (model.curve.points);
    }
}
BENCHMARK (BM_BehaviourModel)->Unit (benchmark::kMicrosecond);
