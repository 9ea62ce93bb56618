#include "FX/Modules/OrvaneReverb.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Reverb module per stereo sample at 48 kHz in 256-sample blocks, for each algorithm
    (argument 0: Legacy .. 3: Singularity), with 20 ms of pre-delay, some ducking and the mix
    half wet. Argument "moving" 1 glides size, tone, pre-delay, mix and width every block.
*/
namespace
{
void reverbBlocks (benchmark::State& state)
{
    const auto algorithm = (int) state.range (0);
    const bool moving = state.range (1) != 0;
    OrvaneReverb reverb;

    orvane::bench::runModuleBlocks (state, reverb, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock&, int block)
    {
        auto& s = snapshot.fxSlots;
        const auto wobble = moving ? std::sin (0.05f * (float) block) : 0.0f;
        s.reverbAlgorithm[0] = algorithm;
        s.reverbSize[0] = 0.6f + 0.3f * wobble;
        s.reverbTone[0] = 0.5f + 0.3f * wobble;
        s.reverbPreDelay[0] = 20.0f + 15.0f * wobble;
        s.reverbMix[0] = 0.5f + 0.3f * wobble;
        s.reverbWidth[0] = 0.8f + 0.2f * wobble;
        s.reverbLowDecay[0] = 0.5f;
        s.reverbDucking[0] = 0.3f;
    });
}
} // namespace

BENCHMARK (reverbBlocks)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })->ArgNames ({ "algorithm", "moving" });
