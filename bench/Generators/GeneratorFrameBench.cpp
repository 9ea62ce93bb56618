/*
 * Times the rendering of single frames of 2048 samples. The generator benchmarks set up their
 * object first and pass it to renderFrames, whose loop moves the position on with each frame, so
 * construction stays out of the figure. The partial resynthesis is a free function without a
 * position, so it has its own loop and steps an age instead.
 */
#include "Generators/ChaosCore.h"
#include "Generators/Combiner_FM.h"
#include "Generators/Combiner_Mixer.h"
#include "Generators/Source_Oscillator.h"
#include "Generators/SpectralPartials.h"

#include <benchmark/benchmark.h>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = 2048;

void renderFrames (benchmark::State& state, IGenerator& generator)
{
    juce::AudioBuffer<float> buffer (1, frameSize);
    float position = 0.0f;

    for (auto _ : state)
    {
        generator.renderFrame (position, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        // Moves on by 1/63 per frame and starts over at the end, so the figure averages over about
        // 64 positions instead of resting on one that may be cheap or dear.
        position = position >= 1.0f ? 0.0f : position + 1.0f / 63.0f;
    }

    state.SetItemsProcessed (state.iterations() * frameSize);
}
} // namespace

static void BM_SourceOscillatorFrame (benchmark::State& state)
{
    Source_Oscillator square (Source_Oscillator::Square, 0.75f, 0.25f, 1.0f);
    renderFrames (state, square);
}
BENCHMARK (BM_SourceOscillatorFrame);

// The tree of the "Digital Aggression" factory table: three oscillators, a mixer and an FM read.
static void BM_FmTreeFrame (benchmark::State& state)
{
    using Osc = Source_Oscillator;
    Combiner_FM tree (std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 1.0f),
                      std::make_unique<Combiner_Mixer> (std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 1.0f),
                                                        std::make_unique<Osc> (Osc::Sine, 0.5f, 0.5f, 3.5f), 0.0f, 1.0f),
                      0.0f, 6.0f);
    renderFrames (state, tree);
}
BENCHMARK (BM_FmTreeFrame);

static void BM_ChaosCoreFrame (benchmark::State& state)
{
    ChaosCore core;
    core.setParameterById (ChaosCore::modelId, (float) state.range (0));
    core.setParameterById (ChaosCore::quantumBitsId, 0.5f);
    state.SetLabel (core.getName().toStdString());
    renderFrames (state, core);
}
BENCHMARK (BM_ChaosCoreFrame)->DenseRange (0, 2);

static void BM_ResynthesisePartialFrame (benchmark::State& state)
{
    std::vector<SpectralPartial> partials;
    // The first field runs 3, 14, 25 up to 696, which stays below 1024, half the frame size; the
    // second falls from 1 to 1/64.
    for (int k = 0; k < 64; ++k)
        partials.push_back ({ 3 + 11 * k, 1.0f / (float) (k + 1), 3.0f, 0.1f * (float) k, 0.999f });

    PartialSynthesisConfig config;
    ComplexSpectrum scratch;
    std::vector<float> frame ((size_t) frameSize);
    int age = 0;

    for (auto _ : state)
    {
        resynthesisePartialFrame (partials, age, config, scratch, frame.data());
        benchmark::DoNotOptimize (frame.data());
        // Keeps the age between 0 and frameCount - 1, however many iterations the library chooses.
        age = (age + 1) % config.frameCount;
    }

    state.SetItemsProcessed (state.iterations() * frameSize);
}
BENCHMARK (BM_ResynthesisePartialFrame);
