#include "Parameters/OrvaneEqSettings.h"
#include "UI/FX/OrvaneEQResponseModel.h"
#include "UI/FX/OrvaneEQVisuals.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One curve: a snapshot evaluated at 340 points, six low-pass bands of four stages each in both
// filter sets (a crossfade running), as the full graph rebuilds it.
static void BM_OrvaneEqSnapshotCurve (benchmark::State& state)
{
    auto settings = makeDefaultOrvaneEQBandSettings();
    for (int band = 0; band < 6; ++band)
        settings.bands[(size_t) band] = { band % 2 == 0 ? 0 : 1, 400.0f * (float) (band + 1), 0.8f, 0.0f, true, 3, false, -12.0f, 0.0f };

    auto snapshot = Rorizoroz::buildTargetSnapshot (settings, 48000.0);
    snapshot.crossfading = true;
    snapshot.crossfadeProgress = 0.4f;

    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < 340; ++i)
            sum += Rorizoroz::evaluateSnapshotResponseDb (snapshot, 20.0 * std::pow (1000.0, i / 339.0), -160.0);
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (BM_OrvaneEqSnapshotCurve)->Unit (benchmark::kMicrosecond);

// The card's title: the stroke-letter wordmark (180 x 13) and the emblem (28 x 32), at scale 1.
static void BM_OrvaneEqWordmarkAndEmblem (benchmark::State& state)
{
    const Rorizoroz::OrvaneEQPalette palette;
    juce::Image image (juce::Image::ARGB, 240, 40, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        Rorizoroz::OrvaneEQVisuals::drawHexEmblem (g, { 4, 4, 28, 32 }, palette);
        Rorizoroz::OrvaneEQVisuals::drawWordmark (g, { 40, 13, 180, 13 }, palette);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_OrvaneEqWordmarkAndEmblem)->Unit (benchmark::kMicrosecond);
