#include "Platform/Folders.h"
#include "Wavetables/SampleCache.h"

#include <benchmark/benchmark.h>

namespace
{
juce::AudioBuffer<float> noiseBuffer (int channels, int length)
{
    juce::Random random (11);
    juce::AudioBuffer<float> buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);

    return buffer;
}
} // namespace

// Every loaded sample is hashed once on the loader thread: a stereo 10 s sample at 48 kHz.
static void BM_SampleContentHash (benchmark::State& state)
{
    const auto buffer = noiseBuffer (2, (int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (ORVANE::Sampling::computeSampleContentHash (buffer, 48000.0));

    state.SetBytesProcessed (state.iterations() * buffer.getNumSamples() * 2 * 4);
}
BENCHMARK (BM_SampleContentHash)->Arg (480000)->Unit (benchmark::kMillisecond);

// The canonical cache copy of the same sample (written to the temp folder and renamed).
static void BM_WriteCanonicalSampleWav (benchmark::State& state)
{
    const auto buffer = noiseBuffer (2, (int) state.range (0));
    const auto target = orvane::platform::getTempFolder().getNonexistentChildFile ("cache-bench", ".wav");
    juce::String error;

    for (auto _ : state)
        benchmark::DoNotOptimize (ORVANE::Sampling::writeCanonicalSampleWav (target, buffer, 48000.0, error));

    target.deleteFile();
    state.SetBytesProcessed (state.iterations() * buffer.getNumSamples() * 2 * 4);
}
BENCHMARK (BM_WriteCanonicalSampleWav)->Arg (480000)->Unit (benchmark::kMillisecond);

// A converted Texture 64 table is hashed once: 64 frames of 2048 samples.
static void BM_GeneratedWavetableHash (benchmark::State& state)
{
    juce::Random random (3);
    std::vector<float> samples (64 * 2048);

    for (auto& v : samples)
        v = random.nextFloat();

    for (auto _ : state)
        benchmark::DoNotOptimize (ORVANE::Sampling::computeGeneratedWavetableHash (samples, 2048, 64, 1, 0, 1, "abc", 0.0f, 1.0f));

    state.SetBytesProcessed (state.iterations() * (int64_t) samples.size() * 4);
}
BENCHMARK (BM_GeneratedWavetableHash)->Unit (benchmark::kMillisecond);
