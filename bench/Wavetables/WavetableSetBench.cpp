/*
 * Times three wavetable operations on noise frames: rebuilding a set's mip levels, reading one raw
 * frame sample by sample, and rendering a frame at a fixed position into a short buffer. The noise
 * comes from a fixed seed, so runs with the same frame count work on the same data. Tables are
 * loaded before each timed loop, which keeps the load itself out of the result.
 */
#include "Wavetables/WavetableMipLevels.h"
#include "Wavetables/WavetableSet.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
std::vector<float> noiseFrames (int numFrames)
{
    juce::Random random (7);
    std::vector<float> samples ((size_t) numFrames * WavetableSet::frameSize);

    for (auto& v : samples)
        v = 2.0f * random.nextFloat() - 1.0f;

    return samples;
}
} // namespace

// A table load pays this once per table: 11 band-limited levels of every frame.
static void BM_BuildMipLevels (benchmark::State& state)
{
    const auto numFrames = (int) state.range (0);
    WavetableSet set;
    set.loadFrames (noiseFrames (numFrames), "bench");

    for (auto _ : state)
    {
        // Each iteration rebuilds the levels of the same set, whose frames were loaded once above.
        buildWavetableMipLevels (set);
        benchmark::DoNotOptimize (set.mipLevels.data());
    }

    state.SetItemsProcessed (state.iterations() * numFrames);
    state.SetLabel ("items = frames");
}
BENCHMARK (BM_BuildMipLevels)->Arg (1)->Arg (64)->Arg (256)->Unit (benchmark::kMillisecond);

// Raw-frame reads, as a voice does without mip levels: one block of a 440 Hz note at 48 kHz.
static void BM_SampleAt (benchmark::State& state)
{
    const auto interpolation = (int) state.range (0);
    const auto samples = noiseFrames (1);
    const WavetableFrameRef frame (samples.data());

    constexpr int blockSize = 256;
    // Phase is counted in cycles of the frame: about 0.00917 per sample, so a block of 256 reads
    // runs through some 2.35 cycles and includes the wrap.
    const float increment = 440.0f / 48000.0f;
    float phase = 0.0f;
    std::array<float, blockSize> out {};

    for (auto _ : state)
    {
        for (auto& o : out)
        {
            o = frame.sampleAt (phase, interpolation);
            phase += increment;
            // Dropping the whole part keeps the phase within one cycle, so 1.004 becomes 0.004. It
            // carries over between iterations, so successive blocks start at different points of
            // the frame.
            phase -= std::floor (phase);
        }

        benchmark::DoNotOptimize (out.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.SetLabel (interpolation == 1 ? "cubic" : "linear");
}
BENCHMARK (BM_SampleAt)->Arg (0)->Arg (1);

static void BM_RenderFrameAt (benchmark::State& state)
{
    WavetableSet set;
    set.loadFrames (noiseFrames (64), "bench");
    juce::AudioBuffer<float> scope (1, 256);

    for (auto _ : state)
    {
        set.renderFrameAt (0.37f, scope);
        benchmark::DoNotOptimize (scope.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * scope.getNumSamples());
}
BENCHMARK (BM_RenderFrameAt);
