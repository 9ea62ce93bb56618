/*
 * Drives the energy field without any drawing and checks its state directly: the grid of cells,
 * the pulses and the values taken from telemetry. A frame goes in through applyTelemetry, which
 * sets levels and launches event pulses; step then advances time and stamps the grid. The tests
 * cover the limits on each of these, repeatable runs after reset, input that is not finite, and
 * stepping without allocation.
 */
#include "UI/Oscillator/PerformanceEnergyField.h"

#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <limits>

using orvane::performance::PerformanceVisualTelemetryFrame;

namespace
{
float maxCellOf (const PerformanceEnergyField& f)
{
    // The grid must not be empty, or this would read past its end.
    return *std::max_element (f.grid.begin(), f.grid.end());
}

bool allZero (const std::vector<float>& cells)
{
    // Also true for an empty vector, so the caller checks the size first.
    return std::all_of (cells.begin(), cells.end(), [] (float c) { return c == 0.0f; });
}

PerformanceVisualTelemetryFrame fractureFrame (int counter)
{
    PerformanceVisualTelemetryFrame frame;
    frame.fracturePresent = true;
    frame.fracture.stutterActive = true;
    // The counter tells one event from the next: a frame launches a pulse only when its counter
    // differs from the one last seen.
    frame.fracture.eventCounter = counter;
    frame.fracture.progress = 0.3f;
    frame.fracture.gate = 0.6f;
    frame.fracture.spread = 0.5f;
    return frame;
}
} // namespace

TEST (PerformanceEnergyField, QualityPulsesAndTimeFollowTheirLimits)
{
    PerformanceEnergyField field;
    EXPECT_EQ (field.gridWidth, 80);
    EXPECT_EQ (field.gridHeight, 45);
    EXPECT_EQ (field.grid.size(), 80u * 45u);
    EXPECT_TRUE (allZero (field.grid));
    EXPECT_EQ (field.particleCount, 74);
    EXPECT_EQ (field.nodeCount, 24);

    // A higher quality refines the grid at the same 16:9 shape and raises the particle and node
    // counts with it.
    field.resizeForQuality (3);
    EXPECT_EQ (field.grid.size(), 128u * 72u);
    EXPECT_EQ (field.particleCount, 142);
    EXPECT_EQ (field.nodeCount, 44);

    // One more than the 24 pulses the field holds. The first, at position 0, has to go, which
    // leaves 0.01 at the front.
    for (int i = 0; i < 25; ++i)
        field.launchPulse (0.01f * (float) i, 0.5f, 0.1f);

    ASSERT_EQ (field.pulses.size(), 24u);
    EXPECT_FLOAT_EQ (field.pulses.front().position, 0.01f) << "the 25th pulse dropped the oldest";

    field.pulses.clear();
    // Three arguments out of range at once: position 1 wraps to 0, strength 2 is cut to 0.8 and
    // speed -0.3 acts as 0.
    field.launchPulse (1.0f, 2.0f, -0.3f);
    EXPECT_EQ (field.pulses[0].position, 0.0f) << "a pulse launched at 1 starts at 0";
    EXPECT_EQ (field.pulses[0].strength, 0.8f);
    field.step (0.05f);
    EXPECT_EQ (field.pulses[0].position, 0.0f) << "a negative speed stands still";

    // dt 0.2 acts as 0.05.
    PerformanceEnergyField slow, fast;
    slow.step (0.05f);
    fast.step (0.2f);
    EXPECT_EQ (fast.elapsedSeconds, slow.elapsedSeconds);
    EXPECT_NEAR (fast.elapsedSeconds, 0.05, 1.0e-7);
    EXPECT_EQ (fast.grid, slow.grid);

    // 0.45 s plus 0.05 s spawns one pulse and leaves 0.03125 s.
    PerformanceEnergyField spawner;
    // The timer reaches 0.5 s and keeps what is left after one interval of 0.46875 s, instead of
    // starting again at 0, so the spawn rate does not drift with the step length.
    spawner.pulseTimer = 0.45f;
    spawner.step (0.05f);
    EXPECT_EQ (spawner.pulses.size(), 1u);
    EXPECT_NEAR (spawner.pulseTimer, 0.03125f, 1.0e-6f);
}

TEST (PerformanceEnergyField, AStillStepMovesNothingButStampsWhatLives)
{
    PerformanceEnergyField field;
    field.launchPulse (0.5f, 0.5f, 0.3f);
    field.step (0.0f);
    EXPECT_EQ (field.pulses[0].position, 0.5f);
    EXPECT_EQ (field.pulses[0].age, 0.0f);
    // Comparing with zeros also rules out NaN, which a rate taken over zero time could give.
    EXPECT_EQ (field.macroVelocity, (std::array<float, 8> {}));
    EXPECT_GT (maxCellOf (field), 0.0f) << "the live pulse and the wandering mark are stamped";

    // Without a pulse only the wandering mark (strength 0.007) is left.
    PerformanceEnergyField quiet;
    quiet.step (0.0f);
    EXPECT_NEAR (maxCellOf (quiet), 0.007f, 1.0e-3f);

    // With the voice active the two ambient marks join it.
    PerformanceEnergyField voiced;
    // Set directly instead of through telemetry, so that the amplitude is the only difference from
    // the quiet field.
    voiced.amplitude = 0.8f;
    voiced.step (0.0f);
    // More than four times the wandering mark's 0.007, so that mark alone cannot pass.
    EXPECT_GT (maxCellOf (voiced), 0.03f);
}

TEST (PerformanceEnergyField, SplatsStayInsideTheirFootprintAndTheirRange)
{
    PerformanceEnergyField field;
    // With its centre on the grid's corner, only a quarter of the splat lands on cells, and the
    // rest must be clipped. Row and column are then the distances from the centre: cell (3, 4) is
    // 5 away and may be lit, cell (4, 4) is 5.66 away and must stay 0.
    field.splat (0.0f, 0.0f, 1.0f, 0.065f); // r = 80 x 0.065 = 5.2 cells

    for (int row = 0; row < field.gridHeight; ++row)
    {
        for (int column = 0; column < field.gridWidth; ++column)
        {
            if (field.grid[(size_t) (row * field.gridWidth + column)] > 0.0f)
            {
                EXPECT_LT (std::hypot ((float) row, (float) column), 5.2f) << row << ", " << column;
            }
        }
    }

    // Ten splats of strength 5 ask for far more than a cell may hold, so the peak must stop at
    // 2.2.
    for (int i = 0; i < 10; ++i)
        field.splat (0.5f, 0.5f, 5.0f, 0.1f);

    EXPECT_FLOAT_EQ (maxCellOf (field), 2.2f);
    // A negative strength may take energy away, but no cell may fall below 0.
    field.splat (0.2f, 0.2f, -3.0f, 0.2f);
    EXPECT_GE (*std::min_element (field.grid.begin(), field.grid.end()), 0.0f);
}

TEST (PerformanceEnergyField, FractureEventsLaunchOncePerCounter)
{
    PerformanceEnergyField field;
    field.applyTelemetry (fractureFrame (3));
    EXPECT_EQ (field.pulses.size(), 1u);
    EXPECT_EQ (field.pulses[0].strength, 0.8f) << "an event pulse runs at full strength";
    // The gate of 0.6 gives 0.65 x 0.6 + 0.35 = 0.74.
    EXPECT_FLOAT_EQ (field.fractureEvent, 0.65f * 0.6f + 0.35f);
    EXPECT_FLOAT_EQ (field.fractureGate, 0.6f);

    field.applyTelemetry (fractureFrame (3));
    EXPECT_EQ (field.pulses.size(), 1u) << "the same counter launches nothing";
    EXPECT_EQ (field.fractureEvent, 0.0f) << "an event shows for one frame";

    PerformanceEnergyField seeded;
    // Seeding must not replay an event that was already over when the field was set up.
    seeded.seedFromTelemetry (fractureFrame (9));
    EXPECT_TRUE (seeded.pulses.empty()) << "the seeding frame's counter is taken as seen";

    // Without Parallax the width follows the unison spread.
    PerformanceVisualTelemetryFrame plain;
    // Slots 8 and 11 hold 0.4 and 0.2 for both oscillators, and the spread comes out as their
    // mean, 0.3.
    plain.oscillatorA[8] = plain.oscillatorB[8] = 0.4f;
    plain.oscillatorA[11] = plain.oscillatorB[11] = 0.2f;
    field.applyTelemetry (plain);
    EXPECT_FLOAT_EQ (field.unisonSpread, 0.3f);
    EXPECT_FLOAT_EQ (field.parallaxWidth, field.unisonSpread);
    EXPECT_EQ (field.parallaxDepth, 0.0f);
    EXPECT_FLOAT_EQ (field.sideA, field.amplitude);
}

TEST (PerformanceEnergyField, TwoResetsReplayBitForBit)
{
    PerformanceEnergyField a, b;
    // Only b is disturbed beforehand, so the runs agree only if reset clears the time, the cells
    // and the pulses.
    b.step (0.03f);
    b.launchPulse (0.2f, 0.5f, 0.2f);

    for (auto* field : { &a, &b })
    {
        field->reset();

        for (int i = 0; i < 200; ++i)
        {
            // The counter moves on every 20 steps, which gives ten events in the run, while RMS
            // and macros change from step to step.
            auto frame = fractureFrame (i / 20);
            frame.outputRms = 0.5f + 0.4f * std::sin (0.1f * (float) i);
            frame.macros[(size_t) (i % 8)] = 0.1f * (float) (i % 10);
            field->applyTelemetry (frame);
            field->step (1.0f / 60.0f);
        }
    }

    // Exact equality is meant: the smallest difference in one step would carry on into later ones.
    EXPECT_EQ (a.grid, b.grid);
    ASSERT_EQ (a.pulses.size(), b.pulses.size());

    for (size_t i = 0; i < a.pulses.size(); ++i)
    {
        EXPECT_EQ (a.pulses[i].position, b.pulses[i].position);
        EXPECT_EQ (a.pulses[i].lifetime, b.pulses[i].lifetime);
    }

    // The seed still holds its initial value after 200 steps, so running does not use it up.
    EXPECT_EQ (a.seed, PerformanceEnergyField::initialSeed);
}

TEST (PerformanceEnergyField, HostileFramesLeaveEveryValueFiniteAndInRange)
{
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1.0e9f, -1.0e9f, 7.0f };
    PerformanceEnergyField field;
    field.resizeForQuality (2);

    for (int i = 0; i < 1000; ++i)
    {
        // The six values take turns: NaN, both infinities, two huge numbers, and 7, which is
        // finite but above the 0 to 1 range.
        const auto x = hostile[(size_t) i % std::size (hostile)];
        PerformanceVisualTelemetryFrame frame;
        frame.oscillatorA.fill (x);
        frame.oscillatorB.fill (-x);
        frame.outputRms = frame.outputPeak = frame.pitchWheel = frame.modWheel = x;
        frame.macros.fill (x);
        frame.parallaxPresent = i % 2 == 0;
        frame.parallaxValues.fill (x);
        frame.fracturePresent = frame.fracture.stutterActive = true;
        frame.fracture.progress = frame.fracture.gate = frame.fracture.spread = x;
        // A new counter in each frame makes each one an event, so the hostile values reach the
        // pulses too.
        frame.fracture.eventCounter = i;
        field.applyTelemetry (frame);
        // The time step is hostile as well, and elapsedSeconds must still end up finite.
        field.step (x);
    }

    for (const auto cell : field.grid)
        ASSERT_TRUE (std::isfinite (cell) && cell >= 0.0f && cell <= 2.2f) << cell;

    for (const auto v : { field.amplitude, field.transient, field.cutoff, field.morph, field.energy, field.space, field.flow,
                          field.chaos, field.shimmer, field.glintEnergy, field.pulseEnergy, field.fractureEvent })
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << v;

    EXPECT_TRUE (field.exposure >= 0.35f && field.exposure <= 2.2f);
    EXPECT_TRUE (field.bloomStrength >= 0.0f && field.bloomStrength <= 2.0f);
    EXPECT_TRUE (std::isfinite (field.elapsedSeconds));

    // Position 1 itself is excluded, because a pulse wraps to 0 there.
    for (const auto& pulse : field.pulses)
        EXPECT_TRUE (pulse.position >= 0.0f && pulse.position < 1.0f && std::isfinite (pulse.age));

    // A velocity has no fixed range here and only needs to be finite.
    for (const auto v : field.macroVelocity)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (PerformanceEnergyField, SteppingAFullFieldAllocatesNothing)
{
    PerformanceEnergyField field;
    field.resizeForQuality (3);
    auto frame = fractureFrame (0);

    // The list is filled to its limit before the guard starts, so the allocations made here are
    // not counted.
    for (int i = 0; i < PerformanceEnergyField::maxPulses; ++i)
        field.launchPulse (0.04f * (float) i, 0.5f, 0.2f);

    orvane::test::AudioThreadGuard guard;

    for (int i = 0; i < 10000; ++i)
    {
        // A new event every 7 steps keeps launching pulses, including into a full list, where
        // dropping the oldest must not allocate either.
        frame.fracture.eventCounter = i / 7;
        frame.macros[(size_t) (i % 8)] = (float) (i % 13) / 13.0f;
        field.applyTelemetry (frame);
        field.step (1.0f / 60.0f);
    }

    // The guard is disarmed first, so that what the checks themselves allocate is not held against
    // the field.
    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
    EXPECT_LE (field.pulses.size(), 24u);
}
