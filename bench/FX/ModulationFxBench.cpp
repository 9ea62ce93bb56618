#include "FX/Modules/Chorus.h"
#include "FX/Modules/Phaser.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The Chorus and the Phaser per stereo sample at 48 kHz in 256-sample blocks, each half wet
    with feedback and its LFO running, scope and state frames captured (nobody reads them, so
    after three frames the capture stops, as with a closed panel). Argument "moving" 1 moves
    every modulated value through its offset each block.
*/
namespace
{
float wobble (bool moving, int block) { return moving ? 0.4f * std::sin (0.05f * (float) block) : 0.0f; }

void chorusBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    Chorus chorus;

    orvane::bench::runModuleBlocks (state, chorus, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.chorusRate[0] = 0.8f;
        s.chorusDepth[0] = 0.5f;
        s.chorusFeedback[0] = 0.4f;
        s.chorusCentreDelay[0] = 12.0f;
        s.chorusMix[0] = 0.5f;

        for (const auto target : { FxModTarget::chorusRate, FxModTarget::chorusDepth, FxModTarget::chorusFeedback,
                                   FxModTarget::chorusCentreDelay, FxModTarget::chorusMix })
            offsets.offsets[(size_t) target][0] = wobble (moving, block);
    });
}

void phaserBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    Phaser phaser;

    orvane::bench::runModuleBlocks (state, phaser, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock& offsets, int block)
    {
        auto& s = snapshot.fxSlots;
        s.phaserRate[0] = 0.8f;
        s.phaserDepth[0] = 0.7f;
        s.phaserFeedback[0] = 0.5f;
        s.phaserCentreFreq[0] = 900.0f;
        s.phaserMix[0] = 0.5f;

        for (const auto target : { FxModTarget::phaserRate, FxModTarget::phaserDepth, FxModTarget::phaserFeedback,
                                   FxModTarget::phaserCentreFreq, FxModTarget::phaserMix })
            offsets.offsets[(size_t) target][0] = wobble (moving, block);
    });
}
} // namespace

BENCHMARK (chorusBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
BENCHMARK (phaserBlocks)->Arg (0)->Arg (1)->ArgNames ({ "moving" });
