#include "Voice/SampleUnisonSource.h"
#include "BenchSampleAsset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

/*  The sample source alone at 48 kHz, one 256-sample block per iteration: a stereo two-second
    sample looped with a crossfade, so reads inside the fade (two cubic reads per channel) are
    part of the mix. Items are rendered samples; the argument is the unison copy count.
*/
namespace
{
constexpr int blockSize = 256;

void BM_SampleUnisonSource (benchmark::State& state)
{
    SampleUnisonSource source;
    source.setSampleRate (48000.0);
    source.setUnisonShape ((int) state.range (0), 0.3f, 0.7f);
    source.noteOn (&benchSampleAsset(), 5, 60);

    SamplePlaybackSettings settings;
    settings.mode = 2;
    settings.loopStart = 0.1f;
    settings.loopEnd = 0.12f;     // a short loop keeps a large share of reads in the crossfade
    settings.crossfadeMs = 8.0f;

    float left = 0.0f, right = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            source.renderSample (261.6f * (1.0f + 0.001f * (float) i), settings, 0.0f, 0.0f, 0.0f, 0.0f,
                                 left, right, 48000.0);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_SampleUnisonSource)->Arg (1)->Arg (16);
} // namespace
