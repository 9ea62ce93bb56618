#include "FX/Modules/Parallax.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  Parallax per stereo sample at 48 kHz in 256-sample blocks, half wet, with reflections, air
    and a skewed precedence; field and scope frames captured until their rings fill (nobody
    reads them, as with a closed panel). Argument "moving" 1 moves all nine controls through
    their offsets each block, so the network is worked out again every sample.
*/
namespace
{
void parallaxBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    Parallax parallax;

    orvane::bench::runModuleBlocks (state, parallax, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.parallaxWidth[0] = 1.6f;
        s.parallaxDepth[0] = 0.5f;
        s.parallaxBloom[0] = 0.4f;
        s.parallaxCenterLock[0] = 0.6f;
        s.parallaxSkew[0] = 0.3f;
        s.parallaxPrecedence[0] = 8.0f;
        s.parallaxAir[0] = 0.4f;
        s.parallaxAnchor[0] = 160.0f;
        s.parallaxMix[0] = 0.5f;

        const auto offset = moving ? 0.4f * std::sin (0.05f * (float) block) : 0.0f;

        for (const auto target : { FxModTarget::parallaxWidth, FxModTarget::parallaxDepth, FxModTarget::parallaxBloom,
                                   FxModTarget::parallaxCenterLock, FxModTarget::parallaxSkew,
                                   FxModTarget::parallaxPrecedence, FxModTarget::parallaxAir,
                                   FxModTarget::parallaxAnchor, FxModTarget::parallaxMix })
            offsets.offsets[(size_t) target][0] = offset;
    });
}
} // namespace

BENCHMARK (parallaxBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
