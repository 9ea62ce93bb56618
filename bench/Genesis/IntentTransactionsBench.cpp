#include "Parameters/StoredStateParameters.h"
#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

// What a Genesis candidate preview and its restore cost on the message thread (the panel's
// click to hear a candidate, then to go back): a candidate that moves the envelope, both
// filters and the oscillators' levels, and with the second argument also asks for a delay
// and a reverb module and projects their values. The exact restore hashes the state twice.
static void BM_IntentCandidatePreviewAndRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.copyStateForSave();

    auto candidate = processor.captureIntentSeedState();
    const std::pair<const char*, float> values[] = {
        { "ATTACK", 0.2f }, { "DECAY", 0.4f }, { "SUSTAIN", 0.6f }, { "RELEASE", 0.8f },
        { "FILTER1_CUTOFF", 900.0f }, { "FILTER1_RESONANCE", 0.3f }, { "FILTER2_CUTOFF", 3000.0f },
        { "FILTER2_RESONANCE", 0.2f }, { "OSC1_LEVEL", 0.7f }, { "OSC2_LEVEL", 0.4f },
    };

    for (const auto& [id, value] : values)
        orvane::params::writeParameterValueToState (candidate, id, value);

    if (state.range (0) != 0)
    {
        orvane::params::writeParameterValueToState (candidate, "DELAY_MIX", 0.3f);
        orvane::params::writeParameterValueToState (candidate, "REVERB_MIX", 0.25f);
    }

    for (auto _ : state)
    {
        juce::String message;

        if (! processor.applyIntentCandidatePreview (candidate, &message) || ! processor.restoreIntentPreview (&message))
        {
            state.SkipWithError (message.toRawUTF8());
            break;
        }
    }
}
BENCHMARK (BM_IntentCandidatePreviewAndRestore)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The state hash of the live parameter state, as every transaction report carries it.
static void BM_HashLiveParameterState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    CopperWrenAudioProcessor processor;

    for (auto _ : state)
        benchmark::DoNotOptimize (CopperWrenAudioProcessor::hashState (processor.copyParameterState()));
}
BENCHMARK (BM_HashLiveParameterState)->Unit (benchmark::kMillisecond);
