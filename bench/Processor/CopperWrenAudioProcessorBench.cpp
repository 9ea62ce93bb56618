#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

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

// A 256-sample block of the default patch with a held chord, the filter page's analyzer
// capture off (argument 0) or on (1). What capture adds is the copy into the analyzer's rings;
// "dropped" counts the samples that found the rings full (the analyzer's thread keeps
// emptying them, but blocks here come far faster than in real time).
static void BM_ProcessBlockFilterAnalyzerCapture (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    constexpr int blockSize = 256;

    CopperWrenAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (const auto note : { 48, 55, 60, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    processor.processBlock (buffer, midi);
    midi.clear();

    for (int i = 0; i < 32; ++i)
        processor.processBlock (buffer, midi);

    auto& analyzer = processor.getFilterAnalyzer();
    analyzer.setCaptureEnabled (state.range (0) != 0);
    ORVANE::Visualization::AnalyzerSpectrum spectrum;
    int64_t blocks = 0;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        if ((++blocks & 63) == 0)
            processor.drainFilterResponseQueue (spectrum);
    }

    state.counters["dropped"] = benchmark::Counter ((double) analyzer.getDroppedSampleCount() / (double) (blocks * blockSize));
    analyzer.setCaptureEnabled (false);
}
BENCHMARK (BM_ProcessBlockFilterAnalyzerCapture)->ArgName ("capture")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Heap held per plug-in instance in one process, read from the allocator: what the first
// instance holds (including what later instances share with it), what each further instance
// adds while idle, and what sixteen held notes of the default patch add to each.
static void BM_HeapPerInstance (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    constexpr int numInstances = 4;
    constexpr int blockSize = 256;

    auto heapBytes = []
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    };

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<CopperWrenAudioProcessor>> instances;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        auto addInstance = [&]
        {
            instances.push_back (std::make_unique<CopperWrenAudioProcessor>());
            instances.back()->prepareToPlay (48000.0, blockSize);
            instances.back()->processBlock (buffer, midi);
        };

        const auto before = heapBytes();
        addInstance();
        const auto first = heapBytes();

        for (int i = 1; i < numInstances; ++i)
            addInstance();

        const auto idle = heapBytes();

        for (auto& instance : instances)
        {
            juce::MidiBuffer notes;

            for (int n = 0; n < 16; ++n)
                notes.addEvent (juce::MidiMessage::noteOn (1, 40 + n * 3, (juce::uint8) 100), 0);

            instance->processBlock (buffer, notes);

            for (int i = 0; i < 64; ++i)
                instance->processBlock (buffer, midi);
        }

        const auto playing = heapBytes();
        constexpr double megabyte = 1024.0 * 1024.0;
        state.counters["firstMB"] = (first - before) / megabyte;
        state.counters["eachFurtherIdleMB"] = (idle - first) / (numInstances - 1) / megabyte;
        state.counters["eachPlayingAddsMB"] = (playing - idle) / numInstances / megabyte;
    }
}
BENCHMARK (BM_HeapPerInstance)->Iterations (1)->Unit (benchmark::kMillisecond);
