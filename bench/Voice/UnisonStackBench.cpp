#include "Voice/UnisonStack.h"

#include <benchmark/benchmark.h>

#include <array>

/*  Drawing the drift targets of a stack: each iteration opens and closes one whole drawing
    (32 samples), so it costs one refill of every copy's targets and the stack's own. Items are
    the draws made (copies and the stack, per sample).
*/
namespace
{
void BM_driftDrawing (benchmark::State& state)
{
    const int copies = (int) state.range (0);
    UnisonStack stack;
    UnisonSettings settings;
    settings.voices = copies;
    settings.detune = 0.3f;
    settings.drift = 0.3f;
    stack.setSettings (settings);
    stack.prepareBlock (96000.0);

    std::array<float, maxUnisonVoices> phases {};
    stack.reseed (12345u, phases.data());

    for (auto _ : state)
    {
        const int length = stack.openDriftStretch (UnisonStack::driftSteps);
        stack.closeDriftStretch (length);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * UnisonStack::driftSteps * (copies + 1));
}
} // namespace

BENCHMARK (BM_driftDrawing)->Name ("unisonDrift/copies")->Arg (8)->Arg (16);
