#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

// The fixed cost of one processing block: snapshot, transport, LFOs and macros, the
// arpeggiator's bookkeeping, two matrix evaluations, telemetry and metering, with voices
// that render silence and an empty effect chain.
static void BM_ProcessBlockSilentVoices (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int blockSize = (int) state.range (0);

    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < 64; ++i)
        processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_ProcessBlockSilentVoices)->Arg (32)->Arg (64)->Arg (256)->Arg (512)->Unit (benchmark::kMicrosecond);
