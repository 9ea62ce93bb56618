#include "Genesis/Compiler/OscillatorBody.h"
#include "Genesis/Engine/GenesisEngineRun.h"
#include "Genesis/GenerationCapabilityCatalog.h"
#include "Genesis/GenesisInitState.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

// One Genesis generation on the message thread, from the click of Generate to the returned
// candidates: a Create run of four candidates (twelve attempts) from the INIT state, and a
// Transform run of the INIT state as the current sound. A plain installation's tables.
static void BM_GenesisEngineRun (benchmark::State& state)
{
    using namespace orvane::intent;
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    const auto init = buildInitState (processor.getPresetManager(), processor.getValueTreeState());
    const auto catalog = buildGenerationCapabilityCatalog();

    GenesisWavetableView view;
    for (int index = 1; index <= 34; ++index)
        view.entries.push_back ({ index, "factory-" + juce::String (index), false, true });

    const auto transform = state.range (0) != 0;
    GenesisRequest request;
    request.prompt = transform ? "make it warmer" : "warm analog pad with slow movement";
    request.seedMode = transform ? variationOfCurrent : createFromInit;
    request.refineCurrent = transform;

    GenesisSeed seed;
    seed.seedMode = request.seedMode;
    seed.state = init.state;
    seed.source = transform ? "current_loaded_patch" : init.source;
    seed.loadedPatchIndependent = ! transform;

    int candidates = 0;
    for (auto _ : state)
    {
        const auto result = runGenesisEngine (request, seed, catalog, 4, makeGenesisRunOptions(), view);
        candidates = result.candidates.size();
        benchmark::DoNotOptimize (candidates);
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK (BM_GenesisEngineRun)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
