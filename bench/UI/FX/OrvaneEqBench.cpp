#include "Parameters/OrvaneEqSettings.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/OrvaneEQGraph.h"
#include "UI/FX/RorizorozOrvaneEQPanel.h"
#include "UI/FX/OrvaneEQResponseModel.h"
#include "UI/FX/OrvaneEQVisuals.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One curve: a snapshot evaluated at 340 points, six low-pass bands of four stages each in both
// filter sets (a crossfade running), as the full graph rebuilds it.
static void BM_OrvaneEqSnapshotCurve (benchmark::State& state)
{
    auto settings = makeDefaultOrvaneEQBandSettings();
    for (int band = 0; band < 6; ++band)
        settings.bands[(size_t) band] = { band % 2 == 0 ? 0 : 1, 400.0f * (float) (band + 1), 0.8f, 0.0f, true, 3, false, -12.0f, 0.0f };

    auto snapshot = Rorizoroz::buildTargetSnapshot (settings, 48000.0);
    snapshot.crossfading = true;
    snapshot.crossfadeProgress = 0.4f;

    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < 340; ++i)
            sum += Rorizoroz::evaluateSnapshotResponseDb (snapshot, 20.0 * std::pow (1000.0, i / 339.0), -160.0);
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (BM_OrvaneEqSnapshotCurve)->Unit (benchmark::kMicrosecond);

// The card's title: the stroke-letter wordmark (180 x 13) and the emblem (28 x 32), at scale 1.
static void BM_OrvaneEqWordmarkAndEmblem (benchmark::State& state)
{
    const Rorizoroz::OrvaneEQPalette palette;
    juce::Image image (juce::Image::ARGB, 240, 40, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        Rorizoroz::OrvaneEQVisuals::drawHexEmblem (g, { 4, 4, 28, 32 }, palette);
        Rorizoroz::OrvaneEQVisuals::drawWordmark (g, { 40, 13, 180, 13 }, palette);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_OrvaneEqWordmarkAndEmblem)->Unit (benchmark::kMicrosecond);

//==============================================================================
namespace
{
/** A graph on a processor's parameter state with six shaping bands live and as target, and spectra. */
struct GraphBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    Rorizoroz::OrvaneEQGraph graph { processor.getValueTreeState(), 0, nullptr };

    explicit GraphBench (bool compact)
    {
        auto settings = makeDefaultOrvaneEQBandSettings();
        for (int band = 0; band < 6; ++band)
            settings.bands[(size_t) band].gain = band % 2 == 0 ? 6.0f : -4.0f;

        graph.compact = compact;
        graph.setSize (compact ? 218 : 1043, compact ? 150 : 240);
        graph.liveSnapshot = Rorizoroz::buildTargetSnapshot (settings, 48000.0);
        graph.hasLiveSnapshot = graph.hasTargetSnapshot = true;
        graph.targetSnapshot = graph.liveSnapshot;
        graph.analyzerEnabled = graph.hasAnalyzerFrame = true;
        graph.analyzerFrame.fresh = true;
        for (size_t i = 0; i < graph.analyzerFrame.inputLevels.size(); ++i)
        {
            graph.analyzerFrame.inputLevels[i] = -20.0f - 0.2f * (float) i + 5.0f * std::sin ((float) i);
            graph.analyzerFrame.outputLevels[i] = graph.analyzerFrame.inputLevels[i] + 3.0f;
        }
    }

    void paint (float scale)
    {
        const auto snapshot = graph.createComponentSnapshot (graph.getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (snapshot.getWidth());
    }
};
} // namespace

// The full graph (a 1000 x 203 plot) painted after new curves; argument: the scale (1 or 2).
static void BM_OrvaneEqGraphPaintWithRebuild (benchmark::State& state)
{
    GraphBench bench (false);
    const auto scale = (float) state.range (0);

    for (auto _ : state)
    {
        bench.graph.curvesDirty = true;
        bench.paint (scale);
    }
}
BENCHMARK (BM_OrvaneEqGraphPaintWithRebuild)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The same with nothing new (kept curves and glow); argument 0 full, 1 compact, 2 full with the
// analyzer off (the curves alone).
static void BM_OrvaneEqGraphPaintNothingNew (benchmark::State& state)
{
    GraphBench bench (state.range (0) == 1);
    bench.graph.analyzerEnabled = state.range (0) != 2;
    bench.paint (1.0f);

    for (auto _ : state)
        bench.paint (1.0f);
}
BENCHMARK (BM_OrvaneEqGraphPaintNothingNew)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The compact graph painted after new curves.
static void BM_OrvaneEqGraphCompactPaint (benchmark::State& state)
{
    GraphBench bench (true);

    for (auto _ : state)
    {
        bench.graph.curvesDirty = true;
        bench.paint (1.0f);
    }
}
BENCHMARK (BM_OrvaneEqGraphCompactPaint)->Unit (benchmark::kMillisecond);

// The full graph's curve rebuild alone (340 points, live, target and tint), without painting.
static void BM_OrvaneEqGraphRebuildCurves (benchmark::State& state)
{
    GraphBench bench (false);

    for (auto _ : state)
        bench.graph.rebuildCurves();
}
BENCHMARK (BM_OrvaneEqGraphRebuildCurves)->Unit (benchmark::kMillisecond);

//==============================================================================
namespace
{
/** An ORVANE EQ card on a processor playing a held note (band snapshots published), with an
    editor for its knobs; the card is told it is on screen with the analyzer switched on.
*/
struct CardBench
{
    juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Rorizoroz::RorizorozOrvaneEQPanel> panel;
    juce::AudioBuffer<float> block { 2, 256 };
    juce::MidiBuffer midi;

    CardBench (bool expanded)
    {
        processor.getFxChain().addOrvaneEqModule (0);
        processor.prepareToPlay (48000.0, 256);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        play();
        editor.reset (processor.createEditor());
        panel = std::make_unique<Rorizoroz::RorizorozOrvaneEQPanel> (dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor), &processor,
                                                                     processor.getValueTreeState(), 0);
        panel->isOnScreen = [] { return true; };
        panel->setSize (expanded ? 1000 : 220, expanded ? 520 : 320);
        panel->setExpanded (expanded);
        panel->setAnalyzerEnabled (true);
        panel->tick();
        paint (1.0f);
    }

    ~CardBench()
    {
        panel.reset();
        editor.reset();
        processor.releaseResources();
    }

    void play()
    {
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
    }

    void paint (float scale)
    {
        const auto snapshot = panel->createComponentSnapshot (panel->getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (snapshot.getWidth());
    }
};
} // namespace

// A tick after a played block and a paint of the whole card with new curves, as every tick brings
// while a band's dynamics move (the played block alone seldom changes the band snapshot, so the
// curves are marked new each time; the counters show how often the card and the curves were
// painted and rebuilt afresh); arguments: 0 compact, 1 expanded at scale 1, 2 expanded at scale 2.
static void BM_OrvaneEqCardTickAndPaint (benchmark::State& state)
{
    CardBench bench (state.range (0) != 0);
    const auto scale = state.range (0) == 2 ? 2.0f : 1.0f;

    const auto renders = bench.panel->getNumCardRenders();
    const auto rebuilds = bench.panel->getGraph().getCurveRebuildCount();

    for (auto _ : state)
    {
        state.PauseTiming();
        bench.play();
        state.ResumeTiming();
        bench.panel->tick();
        bench.panel->getGraph().curvesDirty = true;
        bench.paint (scale);
    }

    state.counters["cardRenders"] = benchmark::Counter ((double) (bench.panel->getNumCardRenders() - renders), benchmark::Counter::kAvgIterations);
    state.counters["curveRebuilds"] = benchmark::Counter ((double) (bench.panel->getGraph().getCurveRebuildCount() - rebuilds), benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_OrvaneEqCardTickAndPaint)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// A tick with nothing new (no block played since the last one); 0 compact, 1 expanded.
static void BM_OrvaneEqCardTickNothingNew (benchmark::State& state)
{
    CardBench bench (state.range (0) != 0);
    bench.panel->tick();

    for (auto _ : state)
        bench.panel->tick();
}
BENCHMARK (BM_OrvaneEqCardTickNothingNew)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The expanded card's tick and paint with nothing new; argument: the scale.
static void BM_OrvaneEqCardPaintNothingNew (benchmark::State& state)
{
    CardBench bench (true);
    const auto scale = (float) state.range (0);

    for (auto _ : state)
    {
        bench.panel->tick();
        bench.paint (scale);
    }
}
BENCHMARK (BM_OrvaneEqCardPaintNothingNew)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
