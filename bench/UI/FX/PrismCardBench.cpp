#include "UI/FX/PrismSpectralVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A record with a spectrum that has peaks and dips, the step-th of a moving series. */
PrismVisualState movingRecord (int step)
{
    PrismVisualState r;

    for (size_t i = 0; i < r.inputSpectrum.size(); ++i)
    {
        const auto phase = (float) i * 0.21f + (float) step * 0.37f;
        r.inputSpectrum[i] = 0.5f + 0.4f * std::sin (phase);
        r.outputSpectrum[i] = 0.5f + 0.45f * std::sin (phase * 1.3f + 0.6f);
    }

    r.focus = 2000.0f + 500.0f * (float) (step % 3);
    r.span = 2.5f;
    r.warp = -0.4f;
    r.memory = 0.5f;
    r.diffuse = 0.3f;
    r.split = 0.6f;
    r.energyChange = 0.2f;
    return r;
}

// One frame of the Prism display: a tick after a new record and a paint; argument 0 the compact
// display of a 300 x 200 card (272 x 64), 1 the focus view's (528 x 180).
void BM_PrismVisualizerFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::PrismSpectralVisualizer display;
    display.isOnScreen = [] { return true; };
    const auto expanded = state.range (0) == 1;
    display.setExpanded (expanded);
    expanded ? display.setSize (528, 180) : display.setSize (272, 64);
    juce::Image frame (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        display.setTelemetry (movingRecord (++step));
        display.tick();
        juce::Graphics g (frame);
        display.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

// One tick of the Prism display after a new record: the intake and the easing of 135 values.
void BM_PrismVisualizerTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::PrismSpectralVisualizer display;
    display.isOnScreen = [] { return true; };
    const PrismVisualState records[] { movingRecord (1), movingRecord (2) };
    int step = 0;

    for (auto _ : state)
    {
        display.setTelemetry (records[(size_t) (++step & 1)]);
        display.tick();
        benchmark::DoNotOptimize (display.getShown());
    }
}
} // namespace

BENCHMARK (BM_PrismVisualizerFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PrismVisualizerTick)->Unit (benchmark::kMicrosecond);
