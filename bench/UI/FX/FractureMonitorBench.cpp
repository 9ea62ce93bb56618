#include "UI/FX/FractureVisualizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A playing record: confident repeats under sync, a step history and a captured slice. */
FractureVisualState makePlayingRecord (int step)
{
    FractureVisualState s;
    s.stutterActive = step % 2 == 0;
    s.reverseActive = step % 5 == 0;
    s.sync = s.transportRunning = s.hostLocked = true;
    s.rateIndex = 12;
    s.gate = 0.6f;
    s.sliceMs = 80.0f + (float) (step % 7) * 10.0f;
    s.quality = 0.7f;
    s.repeatCount = 3;
    s.spread = 0.4f;
    s.mix = 0.8f;

    for (int i = 0; i < FractureVisualState::numEvents; ++i)
        s.events[(size_t) i] = { (i + step) % 3 != 0, (i + step) % 4 == 0, 0.3f + 0.04f * (float) i, 0.5f + 0.03f * (float) i };

    for (int j = 0; j < FractureVisualState::waveformLength; ++j)
        s.waveform[(size_t) j] = 0.8f * std::sin (0.3f * (float) (j + step));

    return s;
}
} // namespace

// One frame of the Fracture monitor: a 16 ms tick (with a new record every second tick, as the
// card's 33 ms feed gives) and a whole paint; argument 0 the compact card's monitor (268 x 68),
// 1 the focus view's (528 x 151).
static void BM_FractureMonitorFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::FractureVisualizer monitor;
    monitor.stopTimer();
    const auto focused = state.range (0) == 1;
    focused ? monitor.setSize (528, 151) : monitor.setSize (268, 68);
    monitor.setExpanded (focused);
    juce::Image frame (juce::Image::ARGB, monitor.getWidth(), monitor.getHeight(), true, juce::SoftwareImageType());
    int step = 0;

    for (auto _ : state)
    {
        if (++step % 2 == 0)
            monitor.setVisualState (makePlayingRecord (step / 2));

        monitor.timerCallback();
        juce::Graphics g (frame);
        monitor.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FractureMonitorFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// A tick of the monitor while it is not on screen: the easing and flashes alone, no repaint.
static void BM_FractureMonitorHiddenTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Rorizoroz::FractureVisualizer monitor;
    monitor.stopTimer();
    monitor.setSize (528, 151);
    int step = 0;

    for (auto _ : state)
    {
        if (++step % 2 == 0)
            monitor.visualState = makePlayingRecord (step / 2);

        monitor.timerCallback();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FractureMonitorHiddenTick)->Unit (benchmark::kMicrosecond);
