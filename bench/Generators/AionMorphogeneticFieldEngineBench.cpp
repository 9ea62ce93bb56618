#include "Generators/AionMorphogeneticFieldEngine.h"

#include <benchmark/benchmark.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int tableSamples = AionMorphogeneticFieldEngine::numTableFrames * AionMorphogeneticFieldEngine::frameSize;
} // namespace

// One cold build: a fresh generator for the world, asked for its first frame, which builds
// the whole 64-frame table.
static void BM_AionColdTableBuild (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (1, AionMorphogeneticFieldEngine::frameSize);

    for (auto _ : state)
    {
        AionMorphogeneticFieldEngine engine;
        engine.setParameterById (0, (float) state.range (0));
        engine.renderFrame (0.0f, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * tableSamples);
}
BENCHMARK (BM_AionColdTableBuild)->DenseRange (0, 8)->Unit (benchmark::kMillisecond);

// The Forge's worst case for the frame alignment: full coherence searches 73 lags per frame.
static void BM_AionColdTableBuildFullCoherence (benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (1, AionMorphogeneticFieldEngine::frameSize);

    for (auto _ : state)
    {
        AionMorphogeneticFieldEngine engine;
        engine.setParameterById (14, 1.0f);
        engine.renderFrame (0.0f, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * tableSamples);
}
BENCHMARK (BM_AionColdTableBuildFullCoherence)->Unit (benchmark::kMillisecond);

// A frame read from a built table: the blend of two cached frames.
static void BM_AionCachedFrame (benchmark::State& state)
{
    AionMorphogeneticFieldEngine engine;
    juce::AudioBuffer<float> buffer (1, AionMorphogeneticFieldEngine::frameSize);
    engine.buildTable();
    float position = 0.0f;

    for (auto _ : state)
    {
        engine.renderFrame (position, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = position >= 1.0f ? 0.0f : position + 0.37f / 63.0f;
    }

    state.SetItemsProcessed (state.iterations() * AionMorphogeneticFieldEngine::frameSize);
}
BENCHMARK (BM_AionCachedFrame);
