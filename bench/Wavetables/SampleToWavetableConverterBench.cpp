/*
 * Times the conversion of a two-second stereo sample into one wavetable, in mode 0 and in mode 1.
 * The sample is synthesised once before the timed loop from a fixed random seed, so both modes
 * convert the same input and its synthesis isn't counted.
 */
#include "Wavetables/SampleToWavetableConverter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A two-second stereo tone with a slow glide and some noise, at 48 kHz. */
ORVANE::Sampling::SampleAsset makeTone()
{
    constexpr int length = 96000;
    ORVANE::Sampling::SampleAsset asset;
    asset.numChannels = 2;
    asset.lengthSamples = length;
    asset.sampleRate = 48000.0;
    asset.buffer.setSize (2, length);
    juce::Random random (9);
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        // The phase is summed step by step because the pitch moves, from 110 Hz through 130 Hz at
        // i = 48000 to just under 150 Hz. The double 40.0 comes first, so i / length is never an
        // integer division, which would give 0.
        phase += juce::MathConstants<double>::twoPi * (110.0 + 40.0 * i / length) / 48000.0;
        const auto v = (float) (0.5 * std::sin (phase) + 0.2 * std::sin (3.0 * phase)) + 0.01f * random.nextFloat();
        asset.buffer.setSample (0, i, v);
        asset.buffer.setSample (1, i, 0.9f * v);
    }

    return asset;
}
} // namespace

// One table per conversion: Single Cycle (one frame) and Texture 64 (64 frames).
static void BM_ConvertSampleToWavetable (benchmark::State& state)
{
    const auto asset = makeTone();
    ORVANE::Conversion::SampleToWavetableSettings settings;
    settings.mode = (int) state.range (0);
    settings.textureFlag = settings.mode;

    for (auto _ : state)
        benchmark::DoNotOptimize (ORVANE::Conversion::convertSampleToWavetable (asset, settings).samples.data());

    state.SetItemsProcessed (state.iterations());
    state.SetLabel (settings.mode == 1 ? "Texture 64, items = tables" : "Single Cycle, items = tables");
}
BENCHMARK (BM_ConvertSampleToWavetable)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
