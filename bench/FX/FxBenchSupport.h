#pragma once

#include "FX/FXModule.h"

#include <benchmark/benchmark.h>

#include <functional>

/*  Runs an FX module the way the chain does: per 256-sample stereo block at 48 kHz, offsets,
    then parameters, then process. A block's input is refreshed from noise outside the module
    call. "ns_per_sample" is the cost of one stereo sample.
*/
namespace orvane::bench
{

constexpr double benchRate = 48000.0;
constexpr int benchBlock = 256;

/** setParameters (snapshot, offsets, block number) runs before each block; moving settings
    change there.
*/
inline void runModuleBlocks (benchmark::State& state, FXModule& module,
                             const std::function<void (ParameterSnapshot&, ModulatedFxBlock&, int)>& setParameters)
{
    juce::AudioBuffer<float> input (2, benchBlock);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < benchBlock; ++i)
            input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> work (2, benchBlock);
    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;
    module.prepare ({ benchRate, (juce::uint32) benchBlock, 2 });
    setParameters (snapshot, offsets, 0);
    module.updateParameters (snapshot);
    module.updateModulatedParameters (offsets);
    module.prepare ({ benchRate, (juce::uint32) benchBlock, 2 });

    int block = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, ch, 0, benchBlock);

        setParameters (snapshot, offsets, ++block);
        module.updateModulatedParameters (offsets);
        module.updateParameters (snapshot);

        juce::dsp::AudioBlock<float> audio (work);
        module.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * benchBlock);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) benchBlock * 1.0e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

} // namespace orvane::bench
