/*
 * Times two per-frame operations of PerformanceEnergyField separately: a 1/60 s simulation step
 * and the intake of a telemetry frame. Each benchmark prepares its own field at quality 3 before
 * the timed loop, so setup stays out of the figure.
 */
#include "UI/Oscillator/PerformanceEnergyField.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One step of the field at 128 x 72 with a full pulse list.
static void BM_EnergyFieldStep (benchmark::State& state)
{
    PerformanceEnergyField field;
    field.resizeForQuality (3);
    field.amplitude = 0.6f;
    field.motionDrive = 0.4f;

    for (int i = 0; i < PerformanceEnergyField::maxPulses; ++i)
        field.launchPulse (0.04f * (float) i, 0.5f, 0.2f);

    int k = 0;

    for (auto _ : state)
    {
        // Slots 0 to 7 take turns and values cycle through tenths from 0.0 to 0.9, so the targets
        // keep changing; the pairing repeats after 40 steps.
        field.macroTarget[(size_t) (k++ % 8)] = (float) (k % 10) * 0.1f;
        field.step (1.0f / 60.0f);
        benchmark::DoNotOptimize (field.grid.data());
    }
}
BENCHMARK (BM_EnergyFieldStep)->Unit (benchmark::kMicrosecond);

// One telemetry frame read into the field (five splats and the shader values).
static void BM_EnergyFieldApplyTelemetry (benchmark::State& state)
{
    PerformanceEnergyField field;
    field.resizeForQuality (3);
    orvane::performance::PerformanceVisualTelemetryFrame frame;
    frame.oscillatorA.fill (0.4f);
    frame.oscillatorB.fill (0.6f);
    frame.outputRms = frame.outputPeak = 0.7f;
    frame.parallaxPresent = frame.fracturePresent = frame.fracture.stutterActive = true;
    frame.parallaxValues.fill (0.5f);
    frame.fracture.progress = frame.fracture.gate = frame.fracture.spread = 0.5f;
    int counter = 0;

    for (auto _ : state)
    {
        // Integer division holds the counter for 30 calls: calls 0 to 29 send 0, call 30 sends 1,
        // so most calls carry an unchanged count.
        frame.fracture.eventCounter = counter++ / 30;
        field.applyTelemetry (frame);
        benchmark::DoNotOptimize (field.energy);
    }
}
BENCHMARK (BM_EnergyFieldApplyTelemetry)->Unit (benchmark::kMicrosecond);
