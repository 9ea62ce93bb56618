#include "UI/Oscillator/WavetableAtlasVisualizer.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Oscillator/WavetableAtlasBinding.h"
#include "UI/Prism/PrismOrreryHybrid.h"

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

// One evaluation of the render policy after a new preview revision: a new decision, its log
// line, both plans, the grammar and the regions (the geometry the new decision marks is left
// to the next case).
static void BM_AtlasPolicyNewKey (benchmark::State& state)
{
    AtlasBench bench;
    auto& atlas = bench.atlas;
    auto& preview = atlas.incomingPreview;
    const auto layout = atlas.computeLayout();

    for (auto _ : state)
    {
        preview.analysis.sourcePreviewRevision = ++preview.previewRevision;
        atlas.evaluatePolicy();
        atlas.buildLayerPlan();
        atlas.buildShowcasePlan();
        atlas.updateVisualGrammar();
        atlas.layoutRegions (layout);
        benchmark::DoNotOptimize (atlas.policyDecision.policyRevision);
    }
}
BENCHMARK (BM_AtlasPolicyNewKey)->Unit (benchmark::kMicrosecond);

// The whole evaluation before a paint after a new preview revision, with the frame-path and
// shell rebuild the new decision calls for.
static void BM_AtlasPaintEvaluationNewKey (benchmark::State& state)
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
BENCHMARK (BM_AtlasPaintEvaluationNewKey)->Unit (benchmark::kMicrosecond);

// A frame-path and shell rebuild at the Prism host's largest stack (48 x 192 on the hexagon,
// hero showcase) and the isometric rectangle's (44 x 208).
static void BM_AtlasGeometryRebuild (benchmark::State& state)
{
    AtlasBench bench;
    auto& atlas = bench.atlas;
    const bool isometric = state.range (0) == 1;

    atlas.setHostProfile (1);

    if (isometric)
        atlas.cameraOverride = 1;
    else
        atlas.setFrameShape (1);

    atlas.evaluateForPaint();

    if (isometric)
    {
        // The largest isometric stack: the frame and sample counts at their upper bounds.
        atlas.policyDecision.countA = 64;
        atlas.policyDecision.countB = 256;
        atlas.contentDirty = true;
        atlas.resampleFrameStack();
    }
    state.counters["frames"] = atlas.displayStack.frameCount;
    state.counters["samples"] = atlas.displayStack.samplesPerFrame;
    state.counters["patches"] = (double) atlas.surfacePatches.size();

    for (auto _ : state)
    {
        atlas.framePathsDirty = atlas.patchesDirty = true;
        atlas.rebuildFramePaths();
        atlas.rebuildSurfacePatches();
        benchmark::DoNotOptimize (atlas.surfacePatches.data());
    }
}
BENCHMARK (BM_AtlasGeometryRebuild)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// One binding refresh of a live atlas whose oscillator's table did not change.
static void BM_AtlasBindingRefreshUnchanged (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    PrismOrreryHybrid orrery;
    WavetableAtlasBinding binding (*processor, processor->getValueTreeState(), 1, "OSC1_WT_POSITION", "OSC1_ENGINE_TYPE",
                                   "osc1_forge_mode");
    struct Silent final : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } silent;
    juce::Logger::setCurrentLogger (&silent);

    orrery.setSize (300, 300);
    orrery.getImpl().isOnScreen = [] { return true; };
    orrery.getAtlasVisualizer().showingTest = [&orrery] { return orrery.getAtlasVisualizer().isVisible(); };
    binding.isOrreryShowing = [] { return true; };
    binding.attachOrrery (&orrery);
    binding.setAtlasEnabled (true);
    binding.refreshVisibility();
    binding.refreshAtlasFrame ({});
    state.counters["live"] = binding.isAtlasLive() ? 1 : 0;

    for (auto _ : state)
        binding.refreshAtlasFrame ({});

    juce::Logger::setCurrentLogger (nullptr);
}
BENCHMARK (BM_AtlasBindingRefreshUnchanged)->Unit (benchmark::kMicrosecond);

namespace
{
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** Paints the atlas into an image once per iteration, with the mean and the 95th percentile
    of the paints' CPU times (ms) as counters. resizeEachTime makes every paint the first after a
    resize (every cache and the geometry rebuilt).
*/
void paintAtlas (benchmark::State& state, orvane::ui::WavetableAtlasVisualizer& atlas, bool resizeEachTime)
{
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    std::vector<double> times;
    times.reserve (300);
    bool wide = false;

    {
        juce::Graphics warm (image);
        atlas.paint (warm);
    }

    for (auto _ : state)
    {
        if (resizeEachTime)
        {
            state.PauseTiming();
            wide = ! wide;
            atlas.setSize (wide ? 401 : 400, 300);
            state.ResumeTiming();
        }

        const auto start = threadCpuMs();
        juce::Graphics g (image);
        atlas.paint (g);
        times.push_back (threadCpuMs() - start);
    }

    std::sort (times.begin(), times.end());
    double sum = 0.0;

    for (auto t : times)
        sum += t;

    state.counters["mean_ms"] = times.empty() ? 0.0 : sum / (double) times.size();
    state.counters["p95_ms"] = times.empty() ? 0.0 : times[std::min (times.size() - 1, (size_t) (0.95 * (double) times.size()))];
    state.counters["guard"] = atlas.performanceGuard ? 1 : 0;
}
} // namespace

// 300 paints with warm caches: 0 the rectangle Analyzer with aids, 1 the Prism hexagon with a
// hero table in FullHero (presentation revision 8), 2 a Dense table with its density field,
// 3 under the performance guard, 4 the true isometric camera.
static void BM_AtlasPaint (benchmark::State& state)
{
    AtlasBench bench;
    auto& atlas = bench.atlas;
    auto table = makeHeroPreview (2);
    table.analysis.sourcePreviewRevision = table.previewRevision;
    table.recomputeFrameMetrics();
    atlas.presentationRevision = 8;
    atlas.setPresentationFlags (makeAtlasPresentationFlags (8));

    switch (state.range (0))
    {
        case 0: table.analysis.atlasClass = 2; break;
        case 1:
            atlas.analyzerAids = false;
            atlas.setHostProfile (1);
            atlas.setFrameShape (1);
            atlas.setFrameGeometry (0.0f, 0.994f, 0.975f);
            break;
        case 2:
            atlas.analyzerAids = false;
            table.analysis.atlasClass = 3;
            break;
        case 3: atlas.setPerformanceGuard (true); break;
        default:
            atlas.analyzerAids = false;
            table.analysis.atlasClass = 1;
            atlas.cameraOverride = 1;
            atlas.markGeometryAndLayersDirty();
            break;
    }

    atlas.setAtlasFrame (table);
    paintAtlas (state, atlas, false);
    state.counters["density"] = atlas.layerPlan.densityEnabled ? 1 : 0;
    state.counters["frames"] = (double) atlas.framePaths.size();
    state.counters["patches"] = (double) atlas.surfacePatches.size();
}
BENCHMARK (BM_AtlasPaint)->DenseRange (0, 4)->Iterations (300)->Unit (benchmark::kMillisecond);

// One animation tick that re-projects the geometry, at the Prism host's largest stack.
static void BM_AtlasTickGeometry (benchmark::State& state)
{
    AtlasBench bench;
    auto& atlas = bench.atlas;
    atlas.analyzerAids = false;
    atlas.setHostProfile (1);
    atlas.setFrameShape (1);
    atlas.evaluateForPaint();

    for (auto _ : state)
    {
        atlas.framePathsDirty = atlas.patchesDirty = true;
        atlas.tick();
    }

    state.counters["frames"] = atlas.displayStack.frameCount;
    state.counters["samples"] = atlas.displayStack.samplesPerFrame;
}
BENCHMARK (BM_AtlasTickGeometry)->Unit (benchmark::kMillisecond);

// The first paint after a resize, every cache and the geometry rebuilt: 0 a Dense table on the
// rectangle with its density field, 1 the Prism hexagon with its showcase shell.
static void BM_AtlasPaintAfterResize (benchmark::State& state)
{
    AtlasBench bench;
    auto table = makeHeroPreview (2);
    table.analysis.atlasClass = state.range (0) == 0 ? 3 : 0;
    table.analysis.sourcePreviewRevision = table.previewRevision;
    table.recomputeFrameMetrics();

    if (state.range (0) == 1)
    {
        bench.atlas.setHostProfile (1);
        bench.atlas.setFrameShape (1);
        bench.atlas.setFrameGeometry (0.0f, 0.994f, 0.975f);
    }

    bench.atlas.setAtlasFrame (table);
    paintAtlas (state, bench.atlas, true);
    state.counters["patches"] = (double) bench.atlas.surfacePatches.size();
}
BENCHMARK (BM_AtlasPaintAfterResize)->Arg (0)->Arg (1)->Iterations (300)->Unit (benchmark::kMillisecond);
