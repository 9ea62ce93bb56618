/*
 * Times the work behind the genome view and the performance page against a real processor, except
 * for the addressing map load, which needs none. Setup runs before the timed loop, so the figures
 * cover the repeated call and not the cost of building a processor. The three strand and readout
 * benchmarks each build their own GenomeTick, so a parameter changed in one does not carry over to
 * the next.
 */
#include "UI/Performance/Genome/GenomeModel.h"
#include "UI/Performance/Genome/GenomeWavetableSnapshot.h"
#include "UI/Performance/Render/PerformanceTelemetryPublisher.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane::performance;

// Loading and validating the embedded addressing map (done once per reset of the genome view).
static void BM_LoadEmbeddedAddressingMap (benchmark::State& state)
{
    for (auto _ : state)
    {
        // The result lives inside the loop body, so freeing the table is timed along with loading
        // it.
        auto load = loadAddressingMapTable();
        benchmark::DoNotOptimize (load.table.size());
    }

}

// Deciding relevance for every mapped parameter (inside the performance page's 33 ms tick).
static void BM_RelevanceOfEveryMappedParameter (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    GenomeModel model (processor->getValueTreeState());
    model.loadAddressingMap();

    std::vector<GenomeEntry> entries;

    // The entries are built ahead of the loop to keep the string conversions out of the
    // measurement.
    for (const auto& [id, record] : model.getAddressTable())
        entries.push_back (GenomeEntry::of (juce::String (id), record.region));

    for (auto _ : state)
    {
        int relevant = 0;

        for (const auto& entry : entries)
            relevant += model.isEntryRelevant (entry) ? 1 : 0;

        // The sum gives the calls a visible result; without it the compiler could drop work whose
        // outcome is unused.
        benchmark::DoNotOptimize (relevant);
    }

    // The time shown is for a whole pass, while the item rate is per parameter: 1000 iterations
    // over 200 entries would count as 200000 items.
    state.SetItemsProcessed (state.iterations() * (int64_t) entries.size());
}

BENCHMARK (BM_LoadEmbeddedAddressingMap)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RelevanceOfEveryMappedParameter)->Unit (benchmark::kMicrosecond);

// The genome sync of one page tick over the full layout and an eight-module chain.
namespace
{
struct GenomeTick
{
    // Members are destroyed in reverse order, so the model goes before the processor whose state
    // it was given, and JUCE shuts down last.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    std::unique_ptr<GenomeModel> model;

    GenomeTick()
    {
        int position = 0;

        // Fills positions 0 to 7 before the model exists, so prime() already runs with the whole
        // chain in place.
        for (const auto* type : { "Distortion", "EQ", "Delay", "Reverb", "Chorus", "Phaser", "Parallax", "Dynamics" })
            processor->addModule (position++, type);

        model = std::make_unique<GenomeModel> (processor->getValueTreeState());
        model->setEnabled (true);
        model->prime();
    }
};
} // namespace

static void BM_GenomeStrandRebuildUnchanged (benchmark::State& state)
{
    GenomeTick tick;

    for (auto _ : state)
        tick.model->rebuildStrandIfChanged();

    state.counters["strand"] = (double) tick.model->getStrandSet().strandIds.size();
}

static void BM_GenomeStrandRebuildWithOneChange (benchmark::State& state)
{
    GenomeTick tick;
    auto* destination = tick.processor->getValueTreeState().getParameter ("MOD3_DST");
    int flip = 0;

    for (auto _ : state)
    {
        // The flip alternates 1, 0, 1, so the destination goes 4, 0, 4 and successive rebuilds
        // meet a different value. The parameter takes a normalised value, hence the conversion.
        // Setting it is part of the measured time.
        destination->setValueNotifyingHost (destination->convertTo0to1 ((flip ^= 1) != 0 ? 4.0f : 0.0f));
        tick.model->rebuildStrandIfChanged();
    }
}

static void BM_GenomeReadoutsOfTheWindow (benchmark::State& state)
{
    GenomeTick tick;

    for (auto _ : state)
        tick.model->refreshReadouts();

    state.counters["readouts"] = (double) tick.model->getReadouts().size();
}

BENCHMARK (BM_GenomeStrandRebuildUnchanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GenomeStrandRebuildWithOneChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GenomeReadoutsOfTheWindow)->Unit (benchmark::kMicrosecond);

// The performance page's wavetable snapshot check on a tick where nothing visible changed.
static void BM_GenomeWavetableSnapshotUnchanged (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    WavetableSnapshotTracker tracker (processor->getAtlasSource());
    GenomeWavetableSnapshot out;
    // This first build is left untimed, so the loop repeats the check with a tracker and snapshot
    // that have already been through one.
    buildGenomeWavetableSnapshot (tracker, out);

    for (auto _ : state)
        benchmark::DoNotOptimize (buildGenomeWavetableSnapshot (tracker, out));
}

BENCHMARK (BM_GenomeWavetableSnapshotUnchanged)->Unit (benchmark::kMicrosecond);

// The performance page samples the processor into a telemetry frame on every 33 ms tick.
static void BM_PerformanceTelemetrySample (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    PerformanceTelemetryPublisher publisher (*processor);

    for (auto _ : state)
        benchmark::DoNotOptimize (publisher.sampleTelemetryFrame().sequence);
}

BENCHMARK (BM_PerformanceTelemetrySample)->Unit (benchmark::kMicrosecond);
