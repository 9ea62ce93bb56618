#include "FX/Modules/Distortion.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  Distortion per stereo sample at 48 kHz in 256-sample blocks, for each shaper (argument 0:
    Tape .. 6: Wavefold), with the mix half wet and the tone off centre. Argument "moving" 1
    changes drive, mix and tone every block, so the mixer ramps and the shelf is redesigned.
*/
namespace
{
void distortionBlocks (benchmark::State& state)
{
    const auto algorithm = (int) state.range (0);
    const bool moving = state.range (1) != 0;
    Distortion distortion;

    orvane::bench::runModuleBlocks (state, distortion, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock&, int block)
    {
        auto& s = snapshot.fxSlots;
        const auto wobble = moving ? std::sin (0.05f * (float) block) : 0.0f;
        s.distAlgo[0] = algorithm;
        s.distDrive[0] = 12.0f + 6.0f * wobble;
        s.distMix[0] = 0.5f + 0.3f * wobble;
        s.distTone[0] = 0.7f + 0.2f * wobble;
        s.distBitDepth[0] = 8.0f;
        s.distRateReduce[0] = 0.2f;
        s.distDownsample[0] = 0.1f;
    });
}
} // namespace

BENCHMARK (distortionBlocks)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6 }, { 0, 1 } })->ArgNames ({ "algorithm", "moving" });
