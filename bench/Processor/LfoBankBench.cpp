/*
 * Times rendering one block of LFO output at 64 and 512 samples, each with the sine and the
 * triangle shape, on a bank prepared once at 48 kHz.
 */
#include "Processor/Modulation/LfoBank.h"

#include <benchmark/benchmark.h>

// The eight LFOs run per sample into the modulation source buffer every block.
static void BM_LfoBankRender (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int shape = (int) state.range (1);

    LfoBank bank;
    bank.prepare (48000.0);
    for (int i = 0; i < LfoBank::numLfos; ++i)
        bank.setBlockSettings (i, shape, true, false, 1.0f + (float) i);

    juce::AudioBuffer<float> buffer (16, blockSize);

    for (auto _ : state)
    {
        bank.render (buffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Items are samples per block, not multiplied by the number of LFOs.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_LfoBankRender)->ArgsProduct ({ { 64, 512 }, { LfoBank::sine, LfoBank::triangle } })->Unit (benchmark::kMicrosecond);
