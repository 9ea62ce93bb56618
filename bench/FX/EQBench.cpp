#include "FX/Modules/EQ.h"
#include "FxBenchSupport.h"

#include <cmath>

/*  The three-band EQ per stereo sample at 48 kHz in 256-sample blocks, with every band away
    from 0 dB. Argument "moving" 1 changes every band each block, so all coefficients are
    redesigned every block. A JUCE baseline runs the same three biquads through
    ProcessorDuplicator with coefficients fixed.
*/
namespace
{
void eqBlocks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    EQ eq;

    orvane::bench::runModuleBlocks (state, eq, [=] (ParameterSnapshot& snapshot, ModulatedFxBlock&, int block)
    {
        auto& s = snapshot.fxSlots;
        const auto wobble = moving ? std::sin (0.05f * (float) block) : 0.0f;
        s.eqLowGain[0] = 0.7f + 0.2f * wobble;
        s.eqMidFreq[0] = 0.4f + 0.3f * wobble;
        s.eqMidGain[0] = 0.3f - 0.2f * wobble;
        s.eqMidQ[0] = 2.0f + wobble;
        s.eqHighGain[0] = 0.8f - 0.1f * wobble;
    });
}

void juceThreeBiquads (benchmark::State& state)
{
    using Band = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    constexpr double rate = orvane::bench::benchRate;
    constexpr int block = orvane::bench::benchBlock;

    Band low, mid, high;
    low.state = Coefficients::makeLowShelf (rate, 150.0f, 0.707f, 2.0f);
    mid.state = Coefficients::makePeakFilter (rate, 1000.0f, 2.0f, 0.5f);
    high.state = Coefficients::makeHighShelf (rate, 4000.0f, 0.707f, 1.5f);

    for (auto* band : { &low, &mid, &high })
        band->prepare ({ rate, (juce::uint32) block, 2 });

    juce::AudioBuffer<float> work (2, block);
    juce::Random random (1);

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                work.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        juce::dsp::AudioBlock<float> audio (work);
        const juce::dsp::ProcessContextReplacing<float> context (audio);
        low.process (context);
        mid.process (context);
        high.process (context);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
}
} // namespace

BENCHMARK (eqBlocks)->Arg (0)->Arg (1)->ArgName ("moving");
BENCHMARK (juceThreeBiquads);
