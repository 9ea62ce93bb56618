#include "FX/Modules/Delay.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Delay per stereo sample at 48 kHz in 256-sample blocks: 300 ms, feedback 0.6, half wet,
    the LFO sweeping the read point, ping-pong taps and character 0.5. Argument "moving" 1
    moves time, tone, feedback, mix and character through their offsets every block, so the
    tone filters are redesigned each block.
*/
namespace
{
void delayBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    Delay delay;

    orvane::bench::runModuleBlocks (state, delay, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.delayTime[0] = 300.0f;
        s.delayFeedback[0] = 0.6f;
        s.delayMix[0] = 0.5f;
        s.delayTone[0] = 0.3f;
        s.delayModRate[0] = 0.7f;
        s.delayModDepth[0] = 0.4f;
        s.delayPingPong[0] = true;
        s.delaySpread[0] = 0.8f;
        s.delayRhythm[0] = 0.5f;
        s.delayCharacter[0] = 0.5f;

        for (size_t t = 0; t < 8; ++t)
            s.delayTapLevel[t][0] = 0.5f;

        const auto wobble = moving ? std::sin (0.05f * (float) block) : 0.0f;
        for (const auto target : { FxModTarget::delayTime, FxModTarget::delayTone, FxModTarget::delayFeedback,
                                   FxModTarget::delayMix, FxModTarget::delayCharacter })
            offsets.offsets[(size_t) target][0] = 0.3f * wobble;
    });
}
} // namespace

BENCHMARK (delayBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
