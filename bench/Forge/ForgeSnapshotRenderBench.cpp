#include "Forge/ForgeSnapshotRender.h"

#include "Forge/ForgeGenerationThread.h"
#include "Forge/ForgeRecipes.h"
#include "Forge/ForgeSubPresets.h"
#include "Parameters/ParameterLayout.h"
#include "Processor/OscillatorSideState.h"

#include <benchmark/benchmark.h>

// The Forge mutation of the oscillator core, which runs on the Forge worker because it takes
// longer than the message thread may block: the snapshot re-rendered through its four corner
// generators at 256 frames, then mutated. Corners: the default saw (the cheapest recipe) and
// two engines.
static void BM_ForgeSnapshotMutation (benchmark::State& state)
{
    ForgePresetSnapshot snapshot;
    snapshot.corners[1].recipe = "Harmonic Manifold Engine";
    snapshot.corners[2].recipe = "Genesis Engine";
    const ForgeSnapshotMutation mutation { (int32_t) state.range (0), 0.75f, 0x5EED, 0.6f, 0.5f, 0.7f };

    for (auto _ : state)
    {
        auto table = renderForgeSnapshotMutation (snapshot, mutation, forgeTargetOscillator1);
        benchmark::DoNotOptimize (table.get());
    }

    state.SetLabel ("mode " + std::to_string (state.range (0)) + ", 256 frames");
}
BENCHMARK (BM_ForgeSnapshotMutation)->Arg (2)->Arg (7)->Unit (benchmark::kMillisecond)->Iterations (2);

namespace
{
const char* const engineRecipes[] = { "Classic Saw", "Aetheric Glass", "Crystalline Formant", "Fractal FM", "Phase Scatter",
                                      "Granular Hybrid", "Spectral Modal", "Chaos Core", "Spectral Lattice Resonator",
                                      "Harmonic Manifold Engine", "Genesis Engine", "AION Morphogenetic Field",
                                      "Bioformant Tensor Organism" };
} // namespace

// One commit's work on the Forge worker, end to end: four corners of one recipe rendered at 256
// frames, blended, finished, and the table with its levels built. Argument: the recipe.
static void BM_ForgeCommitRender (benchmark::State& state)
{
    const auto* recipe = engineRecipes[state.range (0)];

    for (auto _ : state)
    {
        ForgeGenerationJob job;
        job.target = forgeTargetOscillator1;

        for (auto& corner : job.snapshot.corners)
            corner.recipe = recipe;

        ForgeGenerationThread::renderJob (job);
        benchmark::DoNotOptimize (job.table.get());
    }

    state.SetLabel (recipe);
}
BENCHMARK (BM_ForgeCommitRender)->DenseRange (0, (int) std::size (engineRecipes) - 1)->Unit (benchmark::kMillisecond)->Iterations (2);

// The same with each sub-preset of a recipe on all four corners: the densest settings of the
// heavy engines. Arguments: the recipe, the sub-preset.
static void BM_ForgeCommitRenderSubPreset (benchmark::State& state)
{
    const juce::String recipe = engineRecipes[state.range (0)];
    const auto& presets = getGeneratorSubPresets (recipe);

    if (state.range (1) >= (int64_t) presets.size())
    {
        state.SkipWithError ("no such sub-preset");
        return;
    }

    const auto& preset = presets[(size_t) state.range (1)];
    std::vector<ParameterSnapshotEntry> tweaks;

    for (const auto& [id, value] : preset.values)
        tweaks.push_back ({ id, {}, value, 2 });

    for (auto _ : state)
    {
        ForgeGenerationJob job;
        job.target = forgeTargetOscillator1;

        for (auto& corner : job.snapshot.corners)
            corner = { recipe, tweaks };

        ForgeGenerationThread::renderJob (job);
        benchmark::DoNotOptimize (job.table.get());
    }

    state.SetLabel ((recipe + " / " + juce::String (preset.name)).toStdString());
}
BENCHMARK (BM_ForgeCommitRenderSubPreset)
    ->ArgsProduct ({ { 1, 2, 4, 9, 11, 12 }, benchmark::CreateDenseRange (0, 2, 1) })
    ->Unit (benchmark::kMillisecond)->Iterations (1);

// The timer's install of a finished Forge table: one tick that takes the result from the queue,
// swaps the oscillator's live table and publishes (here to a counter).
static void BM_ForgeTimerInstall (benchmark::State& state)
{
    juce::AudioProcessorGraph host;     // any processor serves as the parameter tree's owner
    juce::AudioProcessorValueTreeState parameters { host, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    int publications = 0;
    OscillatorSideState oscillators { parameters, { [] (int) { return std::shared_ptr<WavetableSet>(); }, [&] { ++publications; }, [] {}, [] {}, [] { return 0u; } } };

    ForgeGenerationJob rendered;
    rendered.target = forgeTargetOscillator1;
    ForgeGenerationThread::renderJob (rendered);

    for (auto _ : state)
    {
        state.PauseTiming();
        oscillators.commitForgeToOscillator ({}, forgeTargetOscillator1);
        auto job = oscillators.getExchange().takeGenerationJob();
        job->table = rendered.table;
        oscillators.getExchange().pushGenerationResult (std::move (*job));
        state.ResumeTiming();

        oscillators.timerTick (0);
    }

    benchmark::DoNotOptimize (publications);
}
BENCHMARK (BM_ForgeTimerInstall)->Unit (benchmark::kMicrosecond);

// The worst commit: four corners of the heaviest recipe at its densest sub-preset that differ
// (each by a tweak that changes nothing), so that no corner's render is shared. Argument: the
// recipe.
static void BM_ForgeCommitRenderFourDistinctDensest (benchmark::State& state)
{
    const juce::String recipe = engineRecipes[state.range (0)];
    const auto& presets = getGeneratorSubPresets (recipe);
    const auto& densest = presets[(size_t) state.range (1)];
    ForgeGenerationJob job;
    job.target = forgeTargetOscillator1;

    for (int c = 0; c < ForgePresetSnapshot::numCorners; ++c)
    {
        std::vector<ParameterSnapshotEntry> tweaks;

        for (const auto& [id, value] : densest.values)
            tweaks.push_back ({ id, {}, value, 2 + c });

        job.snapshot.corners[(size_t) c] = { recipe, tweaks };
    }

    for (auto _ : state)
    {
        auto copy = job;
        ForgeGenerationThread::renderJob (copy);
        benchmark::DoNotOptimize (copy.table.get());
    }

    state.SetLabel ((recipe + " / " + juce::String (densest.name) + " x4").toStdString());
}
BENCHMARK (BM_ForgeCommitRenderFourDistinctDensest)->Args ({ 1, 2 })->Args ({ 2, 2 })->Unit (benchmark::kMillisecond)->Iterations (2);

// The Forge page's send signature: the multi-line Forge text of a snapshot whose four corners
// carry every parameter of the largest engine as tweaks.
static void BM_ForgeSendSignature (benchmark::State& state)
{
    ForgePresetSnapshot snapshot;

    for (auto& corner : snapshot.corners)
        corner = { "AION Morphogenetic Field", createForgeGenerator ("AION Morphogenetic Field")->getParameterSnapshot() };

    for (auto _ : state)
    {
        auto text = snapshot.toText();
        benchmark::DoNotOptimize (text.getCharPointer().getAddress());
    }
}
BENCHMARK (BM_ForgeSendSignature)->Unit (benchmark::kMicrosecond);
