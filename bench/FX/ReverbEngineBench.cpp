#include "FX/Modules/OrvaneReverb.h"
#include "FX/Reverb/EventHorizonEngine.h"
#include "FX/Reverb/PrismEngine.h"
#include "FX/Reverb/SingularityEngine.h"
#include "FxBenchSupport.h"

#include <cmath>
#include <memory>

/*  The own reverb engines alone, and the Reverb module's costliest blocks.

    reverbEngine: one engine (1 Event Horizon, 2 Prism, 3 Singularity) per stereo sample at
    48 kHz in 256-sample blocks of noise, size 0.7, character 0.6. "moving" 1 sweeps size,
    tone, low decay and character every block, so the lines glide and the coefficients follow.

    reverbModuleBlock: only the timed block of the module, after 24 settled blocks of the
    algorithm it starts from. "event" 0 times a settled block, 1 a block that switches to the
    next own engine (the start of the crossfade: both engines run), 2 the block that enters
    bypass (engines reset), 3 the first block after bypass.
*/
namespace
{
std::unique_ptr<Rorizoroz::IEngine> makeEngine (int kind)
{
    switch (kind)
    {
        case 1: return std::make_unique<Rorizoroz::EventHorizonEngine>();
        case 2: return std::make_unique<Rorizoroz::PrismEngine>();
        default: return std::make_unique<Rorizoroz::SingularityEngine>();
    }
}

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> input (2, orvane::bench::benchBlock);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < orvane::bench::benchBlock; ++i)
            input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return input;
}

void perSampleCounter (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * orvane::bench::benchBlock);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) orvane::bench::benchBlock * 1.0e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

void reverbEngine (benchmark::State& state)
{
    const auto kind = (int) state.range (0);
    const bool moving = state.range (1) != 0;
    auto engine = makeEngine (kind);
    engine->prepare ({ orvane::bench::benchRate, (juce::uint32) orvane::bench::benchBlock, 2 });

    const auto input = noiseBlock();
    juce::AudioBuffer<float> work (2, orvane::bench::benchBlock);
    Rorizoroz::IEngine::Parameters p;
    p.size = 0.7f;
    p.tone = 0.6f;
    p.lowDecay = 0.5f;
    p.character = 0.6f;
    int block = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, ch, 0, orvane::bench::benchBlock);

        if (moving)
        {
            const auto wobble = std::sin (0.05f * (float) ++block);
            p.size = 0.6f + 0.3f * wobble;
            p.tone = 0.5f + 0.4f * wobble;
            p.lowDecay = 0.5f - 0.3f * wobble;
            p.character = 0.5f + 0.5f * wobble;
        }

        engine->setParameters (p);
        juce::dsp::AudioBlock<float> audio (work);
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    perSampleCounter (state);
}

void reverbModuleBlock (benchmark::State& state)
{
    const auto from = (int) state.range (0);
    const auto event = (int) state.range (1);
    OrvaneReverb reverb;
    reverb.prepare ({ orvane::bench::benchRate, (juce::uint32) orvane::bench::benchBlock, 2 });

    const auto input = noiseBlock();
    juce::AudioBuffer<float> work (2, orvane::bench::benchBlock);
    ParameterSnapshot snapshot;
    auto& s = snapshot.fxSlots;
    s.reverbSize[0] = 0.7f;
    s.reverbTone[0] = 0.6f;
    s.reverbMix[0] = 0.5f;
    s.reverbWidth[0] = 1.0f;
    s.reverbCharacter[0] = 0.6f;
    s.reverbLowDecay[0] = 0.5f;
    s.reverbPreDelay[0] = 20.0f;

    const auto runBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, input, ch, 0, orvane::bench::benchBlock);

        reverb.updateParameters (snapshot);
        juce::dsp::AudioBlock<float> audio (work);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::DoNotOptimize (work.getReadPointer (0));
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        s.reverbAlgorithm[0] = from;
        s.reverbBypass[0] = event == 3;

        for (int b = 0; b < 24; ++b)
            runBlock();

        if (event == 1)
            s.reverbAlgorithm[0] = from % 3 + 1;
        else if (event >= 2)
            s.reverbBypass[0] = event == 2;

        state.ResumeTiming();
        runBlock();
    }

    perSampleCounter (state);
}
} // namespace

BENCHMARK (reverbEngine)->ArgsProduct ({ { 1, 2, 3 }, { 0, 1 } })->ArgNames ({ "engine", "moving" });
BENCHMARK (reverbModuleBlock)->ArgsProduct ({ { 1, 2, 3 }, { 0, 1, 2, 3 } })->ArgNames ({ "from", "event" });
