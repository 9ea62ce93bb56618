#include "FX/Modules/Dynamics.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Dynamics module per stereo sample at 48 kHz in 256-sample blocks of noise, compressing
    (-24 dB, 4:1, 6 dB knee, hybrid detector with the side-chain filter, soft clip, auto
    makeup), for each quality (0 "Eco", 1 "High", 2 "Oversampled") and band layout (0 "Full",
    1 "2-Band", 2 "3-Band"; "Oversampled" with bands runs as "High"). Argument "moving" 1
    sweeps threshold, ratio, attack, release and the crossovers every block.
*/
namespace
{
void dynamicsBlocks (benchmark::State& state)
{
    const auto quality = (int) state.range (0);
    const auto bandMode = (int) state.range (1);
    const bool moving = state.range (2) != 0;
    Dynamics dynamics;

    orvane::bench::runModuleBlocks (state, dynamics, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.dynMode[0] = bandMode == 0 ? Dynamics::glue : Dynamics::upDown;
        s.dynDetector[0] = Dynamics::hybridDetector;
        s.dynClip[0] = Dynamics::clipSoft;
        s.dynAutoMakeup[0] = true;
        s.dynThreshold[0] = -24.0f;
        s.dynRatio[0] = 4.0f;
        s.dynAmount[0] = 0.8f;
        s.dynAttack[0] = 10.0f;
        s.dynRelease[0] = 120.0f;
        s.dynKnee[0] = 6.0f;
        s.dynCeiling[0] = -1.0f;
        s.dynMix[0] = 1.0f;
        s.dynScHpf[0] = 80.0f;
        s.dynBandMode[0] = bandMode;
        s.dynLowXover[0] = 120.0f;
        s.dynHighXover[0] = 2500.0f;
        s.dynUpDownBalance[0] = 0.2f;
        s.dynQuality[0] = quality;

        const auto wobble = moving ? std::sin (0.05f * (float) block) : 0.0f;
        s.dynLowXover[0] = 120.0f + 60.0f * wobble;
        s.dynHighXover[0] = 2500.0f + 1000.0f * wobble;

        for (const auto target : { FxModTarget::dynThreshold, FxModTarget::dynRatio, FxModTarget::dynAttack,
                                   FxModTarget::dynRelease })
            offsets.offsets[(size_t) target][0] = 0.3f * wobble;
    });
}
} // namespace

BENCHMARK (dynamicsBlocks)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2 }, { 0, 1 } })->ArgNames ({ "quality", "bands", "moving" });
