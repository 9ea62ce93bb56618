#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The ORVANE EQ per stereo sample at 48 kHz in 256-sample blocks, six bands in Stereo mode:
    two 48 dB/oct passes (four stages each), two shelves and two peaks. Argument "dynamic" 1
    makes the four shelf and peak bands dynamic (the noise keeps them above their threshold,
    so their gain moves); "moving" 1 moves every band's frequency, Q and gain by its modulation
    each block, so the bands are designed again every 16 samples. Not bound to an analyzer.
*/
namespace
{
void orvaneEqBlocks (benchmark::State& state)
{
    const bool dynamic = state.range (0) != 0;
    const bool moving = state.range (1) != 0;
    ORVANE::DSP::OrvaneEQ eq;

    orvane::bench::runModuleBlocks (state, eq, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        snapshot.currentFxChainPosition = 0;
        auto& lane = snapshot.eqLanes[0];
        constexpr int types[] = { 1, 2, 4, 4, 3, 0 };
        constexpr float frequencies[] = { 40.0f, 120.0f, 800.0f, 2500.0f, 8000.0f, 16000.0f };

        for (size_t b = 0; b < 6; ++b)
        {
            auto& band = lane.bands[b];
            band.type = types[b];
            band.frequency = frequencies[b];
            band.q = 0.9f;
            band.gain = b % 2 == 0 ? 4.0f : -3.0f;
            band.slope = 3;
            band.on = true;
            band.dynamicOn = dynamic;
            band.dynamicThreshold = -30.0f;
            band.dynamicAmount = -0.4f;

            const auto offset = moving ? 0.3f * std::sin (0.05f * (float) block + (float) b) : 0.0f;
            offsets.eqBands[0][b] = { offset, offset, offset, 0.0f, 0.0f };
        }
    });
}
} // namespace

BENCHMARK (orvaneEqBlocks)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "dynamic", "moving" });
