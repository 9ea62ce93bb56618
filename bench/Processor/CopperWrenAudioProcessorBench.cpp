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

// The same 256 samples of the default patch with sixteen held notes, rendered in host blocks
// of the given size. Hosts with sample-accurate automation pass small blocks; what a size
// costs beyond 256-sample blocks is the fixed cost each block carries, times the extra blocks.
static void BM_SixteenNotesInHostBlocksOf (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int blockSize = (int) state.range (0);
    constexpr int span = 256;

    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, span);

    juce::AudioBuffer<float> buffer (2, span);
    juce::MidiBuffer midi;

    for (int n = 0; n < 16; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, (juce::uint8) 100), 0);

    processor.processBlock (buffer, midi);
    midi.clear();

    for (int i = 0; i < 32; ++i)
        processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        for (int start = 0; start < span; start += blockSize)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, blockSize);
            processor.processBlock (block, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * span);
}
BENCHMARK (BM_SixteenNotesInHostBlocksOf)->Arg (1)->Arg (16)->Arg (32)->Arg (64)->Arg (256)->Unit (benchmark::kMicrosecond);
