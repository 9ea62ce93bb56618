#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/Filters/FilterSlotPair.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/*  Filter cost per stereo sample at 48 kHz in the voice's 16-sample render sub-blocks, with
    new settings every sub-block. Argument "moving" 0 holds the settings still; 1 sweeps the
    cutoff every sub-block, as an envelope or LFO does, so ramps and redesigns are paid for.
    "ns_per_sample" is the figure to read; JUCE baselines run on the same sub-blocks.
*/
namespace
{
constexpr double rate = 48000.0;
constexpr int subBlock = 16;
constexpr int blocksPerIteration = 16; // 256 samples per timed iteration

float sweptCutoff (int block, bool moving)
{
    return moving ? 800.0f + 600.0f * std::sin (0.05f * (float) block) : 1200.0f;
}

/** Feeds noise through processBlock (sub-block index, stereo sub-block) and reports the
    time per sample. */
template <typename BlockFunction>
void runSubBlocks (benchmark::State& state, BlockFunction&& processBlock)
{
    juce::AudioBuffer<float> input (2, subBlock * blocksPerIteration);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> work (2, subBlock);
    int block = 0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerIteration; ++b, ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                work.copyFrom (ch, 0, input, ch, b * subBlock, subBlock);

            processBlock (block, juce::dsp::AudioBlock<float> (work));
            benchmark::DoNotOptimize (work.getReadPointer (0));
        }
    }

    const auto samples = (double) (subBlock * blocksPerIteration);
    state.SetItemsProcessed (state.iterations() * (int64_t) samples);
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

template <typename SampleFunction>
void runPerSample (benchmark::State& state, SampleFunction&& processSample)
{
    runSubBlocks (state, [&] (int, const juce::dsp::AudioBlock<float>& block)
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* data = block.getChannelPointer (ch);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
                data[i] = processSample ((int) ch, data[i]);
        }
    });
}

// Settings that keep each type busy the way a played patch does.
struct TypeSettings { float resonance, drive; int character; };

TypeSettings settingsFor (int type)
{
    switch (type)
    {
        case 7:  return { 0.7f, 0.8f, 1 };   // comb with diffusion
        case 8:  return { 0.3f, 0.4f, 0 };   // morph with saturation
        case 9:  return { 0.5f, 0.3f, 2 };   // vowel with tone feedback
        case 10: return { 0.6f, 0.2f, 3 };   // 8 all-pass stages, saturated
        default: return { 0.5f, 0.3f, 1 };
    }
}

void BM_FilterModel (benchmark::State& state)
{
    static const char* names[] = { "LP24 Ladder", "LP12", "HP12", "BP12", "Notch", "Peak", "Formant", "Comb",
                                   "Morph", "Vowel", "Phase Filter", "SEM", "Varislope LPF" };
    const auto type = (int) state.range (0);
    const auto moving = state.range (1) != 0;
    auto model = ORVANEFilters::makeFilterModel (type);
    model->prepare ({ rate, subBlock, 2 });
    model->reset();
    const auto s = settingsFor (type);

    runSubBlocks (state, [&] (int block, const juce::dsp::AudioBlock<float>& audio)
    {
        model->setParameters (sweptCutoff (block, moving), s.resonance, s.drive, s.character, 220.0f);
        model->process (audio);
    });

    state.SetLabel (names[type]);
}
BENCHMARK (BM_FilterModel)
    ->ArgNames ({ "type", "moving" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, ORVANEFilters::numFilterTypes - 1, 1), { 0, 1 } });

// Both slots of a voice in series, with settings resolved every sub-block.
void BM_FilterSlotPair (benchmark::State& state)
{
    ORVANEFilters::FilterSlotPair pair;
    pair.prepare ({ rate, subBlock, 2 });
    pair.setFilterType (0, (int) state.range (0));
    pair.setFilterType (1, (int) state.range (1));
    ORVANEFilters::FilterPairSettings settings;
    settings.resonanceA = 0.5f;
    settings.resonanceB = 0.3f;
    settings.driveA = 0.3f;
    settings.cutoffB = 3000.0f;
    settings.envelopeAmountA = 4000.0f;

    runSubBlocks (state, [&] (int block, const juce::dsp::AudioBlock<float>& audio)
    {
        settings.cutoffA = sweptCutoff (block, true);
        settings.envelopeLevel = 0.5f + 0.5f * std::sin (0.01f * (float) block);
        pair.setParameters (settings);
        pair.process (audio, 220.0f);
    });
}
BENCHMARK (BM_FilterSlotPair)->ArgNames ({ "typeA", "typeB" })->Args ({ 0, 0 })->Args ({ 0, 12 })->Args ({ 1, 2 })->Args ({ 12, 11 })->Args ({ 9, 7 });

// The slot pair's 2x resamplers alone (its design: 0.04 up, 0.003 down, both -100 dB), up and
// down on stereo blocks of "length" samples: 16 is the voice's sub-block.
void BM_HalfBandResampler (benchmark::State& state)
{
    const auto length = (int) state.range (0);
    ORVANEFilters::HalfBandResampler resampler;
    resampler.prepare (2, (size_t) length, 0.003f, -100.0f, 0.003f, -100.0f);
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> audio (buffer);
        resampler.processUp (audio);
        resampler.processDown (audio);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * length * 1.0e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_HalfBandResampler)->ArgName ("length")->Arg (16)->Arg (256);

//==============================================================================
// JUCE baselines.

// The "LP24 Ladder" model without the pair's pre-drive is this filter.
void BM_JuceLadderLpf24 (benchmark::State& state)
{
    juce::dsp::LadderFilter<float> filter;
    filter.setMode (juce::dsp::LadderFilterMode::LPF24);
    filter.prepare ({ rate, subBlock, 2 });
    filter.setResonance (0.5f);

    runSubBlocks (state, [&] (int block, juce::dsp::AudioBlock<float> audio)
    {
        filter.setCutoffFrequencyHz (sweptCutoff (block, state.range (0) != 0));
        filter.process (juce::dsp::ProcessContextReplacing<float> (audio));
    });
}
BENCHMARK (BM_JuceLadderLpf24)->ArgName ("moving")->Arg (0)->Arg (1);

// One JUCE state-variable filter (the "LP12" baseline); three of them side by side, each on
// its own copy of the input, the "Morph" baseline.
void BM_JuceStateVariableTpt (benchmark::State& state)
{
    const auto count = (size_t) state.range (0);
    std::array<juce::dsp::StateVariableTPTFilter<float>, 3> filters;
    std::array<juce::AudioBuffer<float>, 3> copies;

    for (size_t k = 0; k < count; ++k)
    {
        filters[k].prepare ({ rate, subBlock, 2 });
        filters[k].setResonance (3.0f);
        copies[k].setSize (2, subBlock);
    }

    runSubBlocks (state, [&] (int block, juce::dsp::AudioBlock<float> audio)
    {
        for (size_t k = 0; k < count; ++k)
        {
            juce::dsp::AudioBlock<float> copy (copies[k]);
            copy.copyFrom (audio);
            filters[k].setCutoffFrequency (sweptCutoff (block, true));
            filters[k].process (juce::dsp::ProcessContextReplacing<float> (copy));
        }

        audio.copyFrom (juce::dsp::AudioBlock<float> (copies[0]));
    });
}
BENCHMARK (BM_JuceStateVariableTpt)->ArgName ("filters")->Arg (1)->Arg (3);

// Eight JUCE biquads per channel in series: the "Phase Filter" chain without its loop.
void BM_JuceIirChain8 (benchmark::State& state)
{
    std::array<juce::dsp::IIR::Filter<float>, 16> filters;
    auto coefficients = juce::dsp::IIR::Coefficients<float>::makeAllPass (rate, 1000.0f);

    for (auto& f : filters)
    {
        f.coefficients = new juce::dsp::IIR::Coefficients<float> (*coefficients);
        f.prepare ({ rate, subBlock, 1 });
    }

    runPerSample (state, [&filters] (int ch, float x)
    {
        for (int k = 0; k < 8; ++k)
            x = filters[(size_t) (ch * 8 + k)].processSample (x);

        return x;
    });
}
BENCHMARK (BM_JuceIirChain8);

// JUCE's linear delay line read and written once per channel and sample: the delay part of
// the "Comb" on its own.
void BM_JuceDelayLineLinear (benchmark::State& state)
{
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
    line.prepare ({ rate, subBlock, 2 });
    line.setMaximumDelayInSamples ((int) (rate * 0.1) + 1);
    line.setDelay ((float) (rate / 440.0));

    runPerSample (state, [&line] (int ch, float x)
    {
        const auto w = line.popSample (ch);
        line.pushSample (ch, x + 0.5f * w);
        return w;
    });
}
BENCHMARK (BM_JuceDelayLineLinear);
} // namespace
