#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A fresh real stack of 64 frames x 256 samples with its own analysis of a hero table. */
WavetableAtlasPreview makeHeroPreview (std::uint64_t revision)
{
    WavetableAtlasPreview p;
    p.previewRevision = revision;
    p.frameCount = 64;
    p.samplesPerFrame = p.sourceSamplesPerFrame = 256;
    p.samples.resize (64 * 256);

    for (size_t i = 0; i < p.samples.size(); ++i)
        p.samples[i] = std::sin (0.05f * (float) i);

    p.kind = 1;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.hasSelectedFrame = p.fresh = p.populated = true;
    p.selectedFrame = 3;
    p.selectionState = 2;
    p.sourceLabel = "Bench Table";
    p.analysis.analysisValid = true;
    p.analysis.atlasClass = 0;
    p.analysis.confidence = p.analysis.shellWorthiness = 0.8f;
    p.analysis.sourcePreviewRevision = revision;
    return p;
}

struct AtlasBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    orvane::ui::WavetableAtlasVisualizer atlas;

    AtlasBench()
    {
        juce::Logger::setCurrentLogger (&silent);
        atlas.setSize (400, 300);
        atlas.analyzerAids = true;
        atlas.setAtlasFrame (makeHeroPreview (1));
        atlas.evaluateForPaint();
    }

    ~AtlasBench() { juce::Logger::setCurrentLogger (nullptr); }

    struct Silent final : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } silent;
};
} // namespace

// One evaluation of the render policy before a paint, every key unchanged.
static void BM_AtlasPolicyUnchanged (benchmark::State& state)
{
    AtlasBench bench;

    for (auto _ : state)
    {
        bench.atlas.evaluateForPaint();
        benchmark::DoNotOptimize (bench.atlas.layerPlan.materialLevel);
    }
}
BENCHMARK (BM_AtlasPolicyUnchanged)->Unit (benchmark::kMicrosecond);

// One evaluation after a new preview revision: a new decision, grammar and log line.
static void BM_AtlasPolicyNewKey (benchmark::State& state)
{
    AtlasBench bench;
    auto& preview = bench.atlas.incomingPreview;

    for (auto _ : state)
    {
        preview.analysis.sourcePreviewRevision = ++preview.previewRevision;
        bench.atlas.evaluateForPaint();
        benchmark::DoNotOptimize (bench.atlas.policyDecision.policyRevision);
    }
}
BENCHMARK (BM_AtlasPolicyNewKey)->Unit (benchmark::kMicrosecond);
