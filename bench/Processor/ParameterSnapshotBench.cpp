#include "Processor/CopperWrenAudioProcessor.h"

#include <benchmark/benchmark.h>

// The snapshot is the first step of every audio block: all parameters the audio path uses,
// read from their atomics, plus the 32 routes and the voices' snapshot pointers.
static void BM_UpdateParameterSnapshot (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CopperWrenAudioProcessor processor;

    for (auto _ : state)
    {
        processor.updateParameterSnapshot();
        benchmark::DoNotOptimize (processor.getParameterSnapshot().routes.data());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_UpdateParameterSnapshot)->Unit (benchmark::kMicrosecond);

// One route-table read per slot, as the snapshot does 32 times per block.
static void BM_ReadRouteSlot (benchmark::State& state)
{
    ModEqRouteTable table;
    table.rebuild ({}, {});
    int slot = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (table.readSlot (slot));
        slot = (slot + 1) % ModEqRouteTable::numSlots;
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ReadRouteSlot);
