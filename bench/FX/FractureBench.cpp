#include "FX/Modules/Fracture.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Fracture per stereo sample at 48 kHz in 256-sample blocks, stuttering on every slice
    (chance 1), 60 ms grains repeated three times, half wet, with scatter, reverse draws and
    side offset. Argument "moving" 0 free-runs with settled controls; 1 locks to a playing
    host's beat and moves every control through its offset each block, so the nine smoothers
    glide all the time and the slice position is worked out from the beat per sample.
*/
namespace
{
void fractureBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    Fracture fracture;

    orvane::bench::runModuleBlocks (state, fracture, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.fractureRate[0] = 0.8f;
        s.fractureSync[0] = moving;
        s.fractureSwing[0] = 60.0f;
        s.fractureSlice[0] = 60.0f;
        s.fractureRepeat[0] = 2;
        s.fractureGate[0] = 0.8f;
        s.fractureChance[0] = 1.0f;
        s.fractureJitter[0] = 0.4f;
        s.fractureReverse[0] = 0.3f;
        s.fractureSpread[0] = 0.5f;
        s.fractureMix[0] = 0.5f;

        auto& t = snapshot.transport;
        t.tempo = 128.0;
        t.playing = t.runningWithTempo = moving;
        t.ppqPosition = block * orvane::bench::benchBlock * t.tempo / (60.0 * orvane::bench::benchRate);

        const auto wobble = moving ? 0.3f * std::sin (0.05f * (float) block) : 0.0f;
        for (int c = 0; c < Fracture::numControls; ++c)
            offsets.offsets[(size_t) FxModTarget::fractureRate + (size_t) c][0] = wobble;
    });
}
} // namespace

BENCHMARK (fractureBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
