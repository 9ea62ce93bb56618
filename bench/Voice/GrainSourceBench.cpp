#include "Voice/GrainSource.h"
#include "BenchSampleAsset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

/*  The grain source alone at 48 kHz, one 256-sample block per iteration, on a stereo
    two-second sample. Items are rendered samples; the argument is the number of grains kept
    running (density x size), up to the full field of 48, with the display published as while
    the grain view watches.
*/
namespace
{
constexpr int blockSize = 256;

void BM_GrainSource (benchmark::State& state)
{
    const int grains = (int) state.range (0);

    GrainSettings settings;
    settings.position = 0.3f;
    settings.scanRate = 0.2f;
    settings.sizeMs = 400.0f;
    settings.density = (float) grains / 0.4f;
    settings.spray = 0.3f;
    settings.pitchSpread = 3.0f;
    settings.coherence = 0.5f;
    settings.stereoField = 0.8f;
    settings.seed = 0.5f;
    settings.direction = 3;
    settings.window = 1;
    const GrainModulationOffsets offsets {};

    GrainSource source;
    source.setVoiceCount (4);
    source.setDetuneAndSpread (0.3f, 0.7f);
    source.setDisplayEnabled (true);
    source.noteOn (&benchSampleAsset(), { 0, 1, 60, 1 }, 0.5f);

    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 48000; ++i)     // fill the field first
        source.renderSample (261.6f, 0.0f, 1.0f, 60, settings, offsets, left, right, 48000.0);

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            source.renderSample (261.6f, 0.0f, 1.0f, 60, settings, offsets, left, right, 48000.0);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    state.counters["running"] = source.getActiveCount();
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_GrainSource)->Arg (8)->Arg (48);
} // namespace
