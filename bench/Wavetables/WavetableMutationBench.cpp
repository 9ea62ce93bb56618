#include "Wavetables/WavetableMutation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A 256-frame table morphing from a sine to a bright additive wave. */
std::shared_ptr<WavetableSet> morphingTable (int numFrames)
{
    constexpr int size = WavetableSet::frameSize;
    std::vector<float> samples ((size_t) numFrames * size);

    for (int f = 0; f < numFrames; ++f)
    {
        const auto brightness = (float) f / (float) (numFrames - 1);

        for (int n = 0; n < size; ++n)
        {
            float x = 0.0f;

            for (int k = 1; k <= 32; ++k)
                x += (k == 1 ? 1.0f : brightness) * std::sin (6.2831853f * (float) (k * n) / (float) size) / (float) k;

            samples[(size_t) (f * size + n)] = 0.5f * x;
        }
    }

    auto set = std::make_shared<WavetableSet>();
    set->loadFramesNamed (samples, "Bench Morph");
    return set;
}
} // namespace

// One whole mutation of a 256-frame table per mode, as the mutate page's MUTATE action (or a
// restore) pays it on the message thread: the mode, the conditioning and the new set's levels.
static void BM_RenderMutatedWavetable (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    static const auto source = morphingTable (256);

    for (auto _ : state)
    {
        auto result = ORVANE::Generators::renderMutatedWavetable (source, mode, 0.75f, 0x5EED, 0.6f, 8.0f / 15.0f, 2.0f / 3.0f);
        benchmark::DoNotOptimize (result.get());
    }

    state.SetLabel ("mode " + std::to_string (mode) + ", 256 frames");
}
BENCHMARK (BM_RenderMutatedWavetable)->DenseRange (0, 7)->Unit (benchmark::kMillisecond)->Iterations (3);
