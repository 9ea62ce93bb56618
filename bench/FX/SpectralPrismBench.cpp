#include "FX/Modules/SpectralPrism.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Spectral Prism per stereo sample at 48 kHz in 256-sample blocks: a 256-point forward
    and inverse transform per channel every 64 samples, half wet with warp, smear, memory,
    split and tilt on; display frames published until the ring fills. Argument "moving" 1
    moves every control through its offset each block (focus, span and tilt moving make the
    per-bin shapes be worked out again each frame).
*/
namespace
{
void prismBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    SpectralPrism prism;

    orvane::bench::runModuleBlocks (state, prism, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.prismFocus[0] = 2600.0f;
        s.prismSpan[0] = 2.0f;
        s.prismWarp[0] = 0.4f;
        s.prismDiffuse[0] = 0.5f;
        s.prismMemory[0] = 0.3f;
        s.prismTilt[0] = 3.0f;
        s.prismSplit[0] = 0.5f;
        s.prismMix[0] = 0.5f;

        const auto offset = moving ? 0.4f * std::sin (0.05f * (float) block) : 0.0f;

        for (const auto target : { FxModTarget::prismFocus, FxModTarget::prismSpan, FxModTarget::prismWarp,
                                   FxModTarget::prismDiffuse, FxModTarget::prismMemory, FxModTarget::prismTilt,
                                   FxModTarget::prismSplit, FxModTarget::prismMix })
            offsets.offsets[(size_t) target][0] = offset;
    });
}
} // namespace

BENCHMARK (prismBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
