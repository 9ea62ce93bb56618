#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

// The whole factory precompute on a built processor: every built-in table selected on
// oscillator 1, captured, analysed, turned into its behaviour model, and the document written.
// It runs only when its environment variable asks for it, never at start-up or in the build.
static void BM_FactoryBehaviourPrecompute (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    const juce::TemporaryFile output (".json");

    for (auto _ : state)
    {
        juce::String error;
        if (! processor.precomputeFactoryBehaviour (output.getFile(), &error))
            state.SkipWithError (error.toRawUTF8());
    }
}
BENCHMARK (BM_FactoryBehaviourPrecompute)->Unit (benchmark::kMillisecond);
