/*
 * Turns telemetry frames and elapsed time into a decaying grid of energy plus the scalar values
 * that accompany it. A frame is mapped to clamped audio values, then to drives, marks on the grid
 * and shader parameters. Between frames, stepping eases the macros, moves the pulses, fades and
 * blurs the grid, and adds fresh marks. All marks go through one stamping routine, which bounds
 * position, strength and cell value, so callers may pass raw sums. Seeding from a first frame must
 * come before applying later ones if old events and macro jumps are not to leave marks.
 */
#include "PerformanceEnergyField.h"

#include <algorithm>
#include <cmath>

namespace
{
using Frame = orvane::performance::PerformanceVisualTelemetryFrame;

constexpr float twoPi = 6.283185307179586f;

/** 0 for a non-finite value, else x within lo..hi. */
float clampFinite (float x, float lo, float hi) noexcept
{
    // The zero is substituted before the clamp, so a NaN or infinity with lo = 0.6 yields 0.6, and
    // an infinite input does not saturate at hi.
    return std::clamp (std::isfinite (x) ? x : 0.0f, lo, hi);
}

float clamp01 (float x) noexcept
{
    return clampFinite (x, 0.0f, 1.0f);
}

/** A finite value for the arithmetic below; non-finite becomes 0. */
float finite (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// Gives each macro a slightly different resting value within 0.34..0.50; k = 0 gives sin (0.731) *
// 0.08 + 0.42, about 0.473.
float initialMacro (int k) noexcept
{
    return std::sin ((float) (k + 1) * 0.731f) * 0.08f + 0.42f;
}
} // namespace

PerformanceEnergyField::PerformanceEnergyField()
{
    grid.assign ((size_t) (gridWidth * gridHeight), 0.0f);
    scratchGrid.assign (grid.size(), 0.0f);
    // launchPulse never holds more than maxPulses entries, so this one reservation keeps its
    // push_back from reallocating.
    pulses.reserve (maxPulses);

    for (int k = 0; k < 8; ++k)
        macroPhase[(size_t) k] = (float) (k + 1) * 0.731f;

    resetMacros();
    publishQualityInfo();
}

void PerformanceEnergyField::resetMacros() noexcept
{
    for (int k = 0; k < 8; ++k)
    {
        // Value and target start equal, so followMacroTargets finds no distance to cover and step
        // draws no macro marks until a frame moves a target.
        macroValue[(size_t) k] = macroTarget[(size_t) k] = initialMacro (k);
        macroVelocity[(size_t) k] = 0.0f;
    }
}

void PerformanceEnergyField::resetAudioValues() noexcept
{
    amplitude = transient = resonance = fmActivity = warp = warpActivity = mutate = mutateActivity = 0.0f;
    unisonVoices = unisonSpread = parallaxWidth = parallaxDepth = sideA = sideB = fractureGate = fractureEvent = 0.0f;
    pitchBend = modWheel = 0.0f;
    // The middle of the range, where the (cutoff - 0.5) offsets in the mark positions vanish.
    cutoff = 0.5f;
}

void PerformanceEnergyField::reset()
{
    std::fill (grid.begin(), grid.end(), 0.0f);
    std::fill (scratchGrid.begin(), scratchGrid.end(), 0.0f);
    pulses.clear();
    // Restarting from the same seed makes the pulse lifetimes and spawn positions repeat for the
    // same sequence of calls.
    rngState = seed;
    elapsedSeconds = 0.0;
    pulseTimer = 0.0f;
    resetAudioValues();
    motionDrive = spaceDrive = burstDrive = 0.0f;
    lastFractureEvent = 0;
    exposure = 0.92f;
    bloomStrength = 0.45f;
    resetMacros();
}

void PerformanceEnergyField::resizeForQuality (int newQuality)
{
    quality = newQuality;
    const auto large = std::clamp (newQuality, 0, 3) >= 2;
    const auto width = large ? 128 : 80;
    const auto height = large ? 72 : 45;

    // An unchanged size keeps the energy already in the grid; going from quality 2 to 3 alters
    // only the published counts. Both grids must change together, because decayAndDiffuse swaps
    // them.
    if (width != gridWidth || height != gridHeight)
    {
        gridWidth = width;
        gridHeight = height;
        grid.assign ((size_t) (width * height), 0.0f);
        scratchGrid.assign (grid.size(), 0.0f);
    }

    publishQualityInfo();
}

void PerformanceEnergyField::publishQualityInfo() noexcept
{
    static constexpr int particles[] = { 44, 74, 104, 142 };
    static constexpr int nodes[] = { 14, 24, 34, 44 };
    // quality is stored unclamped, so the table index has to be limited here.
    const auto q = std::clamp (quality, 0, 3);
    particleCount = particles[q];
    nodeCount = nodes[q];
}

float PerformanceEnergyField::draw() noexcept
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The upper 24 bits fit
    // a float exactly, so the largest result is 16777215 / 16777216, just below 1.
    rngState = rngState * 1664525u + 1013904223u;
    return (float) (rngState >> 8) / 16777216.0f;
}

//==============================================================================
void PerformanceEnergyField::splat (float x, float y, float strength, float radius) noexcept
{
    const auto s = std::min (finite (strength), 1.2f);

    // Written as a negated comparison so that zero, negative and formerly non-finite strengths all
    // leave the grid untouched.
    if (! (s > 0.0f) || gridWidth <= 0 || gridHeight <= 0)
        return;

    // Positions outside 0..1 land on the border instead of being dropped. Scaling by size - 1
    // keeps the centre on a valid cell.
    const auto cx = clamp01 (x) * (float) (gridWidth - 1);
    const auto cy = clamp01 (y) * (float) (gridHeight - 1);
    // A radius past the grid's own size covers it whole; larger ones change nothing more.
    const auto r = std::max ((float) gridWidth * clampFinite (radius, 0.0f, 4.0f), 1.0f);
    // The radius is in cells on both axes, so the mark is round on the grid; 0.14 on an 80-wide
    // grid is 11.2 cells. The bounds are cut to the grid because a mark near the border would
    // otherwise index outside it.
    const auto rowFirst = std::max ((int) std::floor (cy - r), 0);
    const auto rowLast = std::min ((int) std::ceil (cy + r), gridHeight - 1);
    const auto columnFirst = std::max ((int) std::floor (cx - r), 0);
    const auto columnLast = std::min ((int) std::ceil (cx + r), gridWidth - 1);

    for (int row = rowFirst; row <= rowLast; ++row)
    {
        const auto dy = ((float) row - cy) / r;

        for (int column = columnFirst; column <= columnLast; ++column)
        {
            const auto dx = ((float) column - cx) / r;
            const auto d2 = dx * dx + dy * dy;

            if (d2 < 1.0f)
            {
                auto& cell = grid[(size_t) (row * gridWidth + column)];
                // The squared falloff reaches zero smoothly at the rim: half a radius out, d2 is
                // 0.25 and the cell gains 0.5625 of the strength. The cap stops overlapping marks
                // from growing without limit.
                cell = std::min (cell + (1.0f - d2) * (1.0f - d2) * s, maxCell);
            }
        }
    }
}

void PerformanceEnergyField::launchPulse (float position, float strength, float speed) noexcept
{
    // Pulses are appended and removed in order, so the first entry is the oldest.
    if ((int) pulses.size() >= maxPulses)
        pulses.erase (pulses.begin());

    EnergyPulse pulse;
    // The clamp can leave exactly 1, which fmod folds to 0, the same point on the wrapped field.
    pulse.position = std::fmod (clamp01 (position), 1.0f);
    pulse.strength = clampFinite (strength, 0.0f, 0.8f);
    pulse.speed = clampFinite (speed, 0.0f, 0.65f);
    pulse.age = 0.0f;
    // Between 1.1 and 1.5 seconds, so step can divide by it. Each launch uses one draw and thus
    // shifts the later random values.
    pulse.lifetime = 1.1f + 0.4f * draw();
    pulses.push_back (pulse);
}

void PerformanceEnergyField::followMacroTargets (float dt) noexcept
{
    dt = clampFinite (dt, 0.0f, maxStepSeconds);
    // Exponential easing covers the same share of the distance over a given time however it is
    // split into steps. At dt = 0.05, k is about 0.244, so a macro 0.5 from its target moves about
    // 0.122 and its velocity is about 2.44 per second.
    const auto k = clamp01 (1.0f - std::exp (-5.6f * dt));

    for (size_t m = 0; m < 8; ++m)
    {
        const auto old = macroValue[m];
        macroValue[m] = old + (macroTarget[m] - old) * k;
        // The floor on dt avoids dividing by zero; with dt = 0 the value stays put and the
        // velocity is 0.
        macroVelocity[m] = (macroValue[m] - old) / std::max (dt, 0.0001f);
    }
}

void PerformanceEnergyField::decayAndDiffuse (float dt) noexcept
{
    dt = clampFinite (dt, 0.0f, maxStepSeconds);
    const auto a = std::exp (-1.35f * dt);
    const auto w = gridWidth, h = gridHeight;

    for (auto& cell : grid)
        cell *= a;

    for (int row = 0; row < h; ++row)
    {
        for (int column = 0; column < w; ++column)
        {
            const auto i = (size_t) (row * w + column);

            // Border cells lack some neighbours, so they skip the blur and take a second decay
            // factor instead. Inside, the weights sum to 4 * 0.045 + 0.82 = 1, so an even area
            // keeps its level.
            if (row == 0 || row == h - 1 || column == 0 || column == w - 1)
                scratchGrid[i] = a * grid[i];
            else
                scratchGrid[i] = 0.045f * (grid[i - 1] + grid[i + 1] + grid[i - (size_t) w] + grid[i + (size_t) w]) + 0.82f * grid[i];
        }
    }

    // The blur writes to the second buffer so that neighbours are read before they change. The
    // swap then avoids a copy, but the grid's data pointer differs after every call.
    std::swap (grid, scratchGrid);

    const auto t = (float) elapsedSeconds;
    // A faint drifting mark, x within 0.14..0.86 and y within 0.3..0.7, added even when there is
    // no sound.
    splat (std::sin (0.11f * t) * 0.36f + 0.5f, std::sin (0.17f * t + 1.7f) * 0.2f + 0.5f, 0.007f, 0.14f);
}

//==============================================================================
void PerformanceEnergyField::seedFromTelemetry (const Frame& frame)
{
    pulses.clear();
    std::fill (grid.begin(), grid.end(), 0.0f);
    std::fill (scratchGrid.begin(), scratchGrid.end(), 0.0f);
    pulseTimer = 0.0f;
    // Must precede applyTelemetry, which would otherwise take a counter from before the start as a
    // new event and launch a pulse.
    lastFractureEvent = frame.fracturePresent ? frame.fracture.eventCounter : 0;

    for (size_t k = 0; k < 8; ++k)
    {
        macroValue[k] = macroTarget[k] = clamp01 (frame.macros[k]);
        macroVelocity[k] = 0.0f;
    }

    applyTelemetry (frame);
}

void PerformanceEnergyField::applyTelemetry (const Frame& frame)
{
    const auto& A = frame.oscillatorA;
    const auto& B = frame.oscillatorB;
    // Each side is made finite before the sum, so a bad value in one oscillator does not wipe out
    // the other's share.
    const auto mean = [&A, &B] (size_t k) { return clamp01 ((finite (A[k]) + finite (B[k])) * 0.5f); };
    const auto larger = [&A, &B] (size_t k) { return clamp01 (std::max (finite (A[k]), finite (B[k]))); };

    amplitude = clamp01 (0.55f * clamp01 (frame.outputRms) + 0.45f * mean (0));
    transient = clamp01 (0.42f * clamp01 (frame.outputPeak) + 0.38f * larger (20) + 0.2f * larger (19));

    cutoff = mean (3);
    resonance = mean (4);
    fmActivity = clamp01 ((finite (A[16]) + finite (B[16]) + finite (A[5]) + finite (B[5])) * 0.25f);
    warp = mean (6);
    warpActivity = mean (17);
    mutate = mean (7);
    mutateActivity = mean (18);
    unisonVoices = mean (9);
    unisonSpread = clamp01 ((finite (A[8]) + finite (B[8]) + finite (A[11]) + finite (B[11])) * 0.25f);

    if (frame.parallaxPresent)
    {
        parallaxWidth = clamp01 (frame.parallaxValues[0]);
        parallaxDepth = clamp01 (frame.parallaxValues[1]);
        sideA = clamp01 (frame.parallaxValues[5]);
        sideB = clamp01 (frame.parallaxValues[6]);
    }
    else
    {
        // Without parallax data, unison spread and amplitude stand in, so the width mark still
        // follows the sound.
        parallaxWidth = unisonSpread;
        parallaxDepth = 0.0f;
        sideA = amplitude;
        sideB = unisonSpread;
    }

    const auto fracturePosition = clamp01 (frame.fracture.progress);
    const auto fractureLevel = clamp01 (frame.fracture.gate);
    const auto fractureSpread = clamp01 (frame.fracture.spread);
    fractureGate = frame.fracturePresent && frame.fracture.stutterActive ? fractureLevel : 0.0f;

    // Testing for inequality also catches a counter that restarts lower. Several events between
    // two frames still launch one pulse.
    if (frame.fracturePresent && frame.fracture.eventCounter != lastFractureEvent)
    {
        lastFractureEvent = frame.fracture.eventCounter;
        launchPulse (fracturePosition, fractureLevel + 1.4f + 0.45f * fractureSpread, 0.45f * fractureSpread + 0.55f);
        fractureEvent = clamp01 (0.65f * fractureLevel + 0.35f);
    }
    else
    {
        fractureEvent = 0.0f;
    }

    pitchBend = clampFinite (2.0f * clampFinite (frame.pitchWheel, 0.0f, 1.0f) - 1.0f, -1.0f, 1.0f);
    modWheel = clamp01 (frame.modWheel);

    const auto onset = clamp01 (6.0f * std::max (amplitude - previousAmplitude, 0.0f));
    // Updated only after the onset has been measured against the previous frame. A rise of 0.1
    // gives an onset of 0.6, and the hold then falls by 15 percent per frame: 0.6, 0.51, and so
    // on.
    previousAmplitude = amplitude;
    onsetHold = std::max (onset, 0.85f * onsetHold);
    flowBoost = std::max (clamp01 (0.5f * amplitude + 0.6f * onsetHold), 0.95f * flowBoost);

    // The weights of each drive add up to 1. burstDrive reads motionDrive, so it comes last.
    motionDrive = clamp01 (0.24f * warpActivity + 0.3f * fmActivity + 0.12f * warp + 0.24f * mutateActivity + 0.1f * mutate);
    spaceDrive = clamp01 (0.35f * unisonSpread + 0.38f * parallaxWidth + 0.27f * parallaxDepth);
    burstDrive = clamp01 (0.24f * fractureGate + 0.46f * motionDrive + 0.3f * fractureEvent);

    for (size_t k = 0; k < 8; ++k)
        macroTarget[k] = clamp01 (frame.macros[k]);

    splat (0.22f * pitchBend + 0.5f, (cutoff - 0.5f) * 0.3f + 0.5f, 0.18f * amplitude + 0.035f + 0.08f * transient + 0.1f * modWheel,
           0.03f * parallaxWidth + 0.055f + 0.02f * parallaxDepth);
    splat ((cutoff - 0.5f) * 0.36f + 0.5f, 0.5f, 0.24f * resonance + 0.025f * transient, 0.022f * resonance + 0.032f);
    splat (0.64f * mutate + 0.18f, 0.4f * warp + 0.3f, 0.28f * motionDrive + 0.08f * fmActivity, 0.03f * burstDrive + 0.04f);
    splat ((sideB - sideA) * 0.22f + 0.5f, 0.16f * parallaxDepth + 0.64f, 0.42f * parallaxWidth + 0.35f * parallaxDepth,
           0.07f * unisonVoices + 0.075f);

    if (fractureGate > 0.001f)
        splat (fracturePosition, 0.74f - 0.22f * fractureSpread, 0.8f * fractureEvent + 0.95f * fractureGate, 0.05f * fractureSpread + 0.05f);

    // Runs before the two lines below, which copy the exposure and bloom targets it computes.
    deriveShaderParameters (frame);
    exposure = clampFinite (exposureTarget, 0.35f, 2.2f);
    bloomStrength = clampFinite (bloomTarget, 0.0f, 2.0f);
}

void PerformanceEnergyField::deriveShaderParameters (const Frame& frame) noexcept
{
    std::array<float, 8> m {};

    // Uses the frame's macros directly, not the eased macroValue, so shader values respond at once
    // while grid marks follow the easing.
    for (size_t k = 0; k < 8; ++k)
        m[k] = clamp01 (frame.macros[k]);

    const auto parallaxBloom = frame.parallaxPresent ? 0.2f * clamp01 (frame.parallaxValues[2]) : 0.0f;

    // Taking the larger of sound and macro lets a macro raise the value but never pull it below
    // what the sound gives.
    morph = clamp01 (std::max (0.7f * warp, m[1]));
    energy = clamp01 (std::max (1.05f * amplitude, m[2]) + 0.2f * m[7] + 0.1f * m[0]);
    texture = m[3];
    space = clamp01 (std::max (0.7f * std::max (unisonSpread, parallaxWidth) + 0.3f * parallaxDepth, m[4]));
    flow = clamp01 (std::max (0.7f * fractureGate + 0.3f * modWheel, m[5]) + 0.4f * flowBoost);
    chaos = clamp01 (std::max (0.55f * mutate + 0.2f * warp, m[6]));
    // Silence with no bias gives 0.82. Full amplitude, mod wheel and bias sum to 1.54 and are held
    // at 1.35.
    exposureTarget = clampFinite (0.28f * amplitude + 0.82f + 0.14f * modWheel + clampFinite (exposureBias, -0.3f, 0.3f), 0.6f, 1.35f);
    bloomTarget = clampFinite (0.16f * transient + 0.26f + 0.08f * modWheel + 0.65f * parallaxBloom
                                   + 0.65f * clampFinite (bloomBias, -0.3f, 0.3f),
                               0.08f, 0.56f);
    shimmer = clamp01 (0.4f * warpActivity + 0.4f * fmActivity + 0.3f * mutateActivity + 0.12f * m[0]);
    glintEnergy = clamp01 (0.6f * transient + 0.4f * fractureEvent + 0.1f * m[0]);
    pulseEnergy = clamp01 (0.5f * fractureGate + fractureEvent);
}

//==============================================================================
void PerformanceEnergyField::step (float dt) noexcept
{
    dt = clampFinite (dt, 0.0f, maxStepSeconds);
    elapsedSeconds += dt;
    followMacroTargets (dt);

    for (auto& pulse : pulses)
    {
        pulse.age += dt;
        pulse.position = std::fmod (pulse.position + pulse.speed * dt, 1.0f);
        const auto fade = clamp01 (1.0f - pulse.age / pulse.lifetime);
        splat (pulse.position, std::sin (twoPi * (1.65f * pulse.position + 0.18f)) * 0.22f + 0.52f, fade * pulse.strength * 0.12f,
               0.018f * fade + 0.04f);
    }

    // Runs after the marks are drawn; an expired pulse has faded to zero strength by then. The
    // removal keeps the order that launchPulse needs to find the oldest.
    pulses.erase (std::remove_if (pulses.begin(), pulses.end(), [] (const EnergyPulse& p) { return p.age >= p.lifetime; }),
                  pulses.end());

    // Pulse marks above are decayed in this same step, while the marks below stay at full strength
    // until the next one.
    decayAndDiffuse (dt);

    pulseTimer += dt;

    if (pulseTimer >= spawnIntervalSeconds)
    {
        // Subtracting keeps the remainder, so the average spawn rate holds: ten steps of 0.05
        // leave 0.03125. One check is enough because a step is far shorter than the interval.
        pulseTimer -= spawnIntervalSeconds;
        const auto d = std::fmod (0.08f * draw() + 0.21f * (float) elapsedSeconds, 1.0f);
        launchPulse (d, 0.35f * macroValue[5] + 0.75f, 0.25f * macroValue[2] + 0.38f);
        splat (d, std::sin (twoPi * d) * 0.16f + 0.52f, 1.2f, 0.065f);
    }

    if (amplitude > 0.003f || modWheel > 0.003f || motionDrive > 0.003f)
    {
        splat (0.22f * pitchBend + 0.5f, (cutoff - 0.5f) * 0.26f + 0.48f, (0.8f * modWheel + 1.0f) * amplitude * 0.08f,
               0.025f * spaceDrive + 0.06f);
        splat (0.42f * burstDrive + 0.28f, std::sin (1.2f * (float) elapsedSeconds) * 0.2f + 0.58f, 0.1f * motionDrive,
               0.02f * burstDrive + 0.045f);
    }

    for (size_t k = 0; k < 8; ++k)
    {
        const auto v = std::abs (macroVelocity[k]);

        if (v > 0.005f)
        {
            // Macros 0 to 3 mark the left side and 4 to 7 the right, at heights from 0.0625 to
            // 0.9375. splat caps the strength at 1.2, reached at a velocity of 0.1.
            splat (k < 4 ? 0.18f : 0.82f, ((float) k + 0.5f) * 0.125f, 12.0f * v, 0.04f * macroValue[k] + 0.075f);
            splat (0.7f * macroValue[k] + 0.15f, std::sin ((float) elapsedSeconds + macroPhase[k]) * 0.2f + 0.5f, 7.0f * v, 0.08f);
        }
    }

    publishQualityInfo();
}
