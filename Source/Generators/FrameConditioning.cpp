/*
 * Levels sample frames in place in a set order: zero non-finite samples, remove the mean, apply a
 * gain, limit the peak, then measure the result. The order matters, because a mean left in place
 * would count towards the RMS and a gain can push peaks over the limit. Additive frames take a
 * shorter path whose gain comes from the peak instead of the RMS. The only state carried between
 * frames is the smoothed gain, which the caller owns.
 */
#include "Generators/FrameConditioning.h"

#include <algorithm>
#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr int wavetableFrameSize = 2048;
constexpr float quietFrameRms = 0.001f;
constexpr float smallestDivisor = 1.1920929e-7f;

// A single NaN would spread through every statistic and gain of the frame.
void zeroNonFiniteSamples (float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

// The running peak comes first in std::max, so a NaN sample compares false and is passed over.
float findPeak (const float* samples, int count)
{
    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}

void scale (float* samples, int count, float gain)
{
    for (int i = 0; i < count; ++i)
        samples[i] *= gain;
}
} // namespace

FrameStats measureFrame (const float* samples, int count)
{
    FrameStats stats;

    if (samples == nullptr || count <= 0)
        return stats;

    double sum = 0.0;
    double sumOfSquares = 0.0;

    for (int i = 0; i < count; ++i)
    {
        sum += samples[i];
        sumOfSquares += (double) samples[i] * (double) samples[i];
    }

    stats.mean = (float) (sum / count);
    stats.rms = (float) std::sqrt (sumOfSquares / count);
    stats.peak = findPeak (samples, count);
    stats.crestFactor = stats.rms > 1.0e-8f ? stats.peak / stats.rms : 0.0f;
    return stats;
}

void removeFrameDc (float* samples, int count)
{
    if (samples == nullptr || count <= 0)
        return;

    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += samples[i];

    const auto mean = (float) (sum / count);

    if (std::abs (mean) < 1.0e-6f)
        return;

    for (int i = 0; i < count; ++i)
        samples[i] -= mean;
}

float computeFrameRms (const float* samples, int count)
{
    if (samples == nullptr || count <= 0)
        return 0.0f;

    double sumOfSquares = 0.0;

    for (int i = 0; i < count; ++i)
        sumOfSquares += (double) samples[i] * (double) samples[i];

    return (float) std::sqrt (sumOfSquares / count);
}

FrameStats conditionWavetableFrame (float* frame, const FrameConditioningOptions& options)
{
    if (frame == nullptr)
        return {};

    // Returns before the non-finite pass, so a NaN in the frame shows up in the returned mean and
    // RMS.
    if (options.quality == 0)
        return measureFrame (frame, wavetableFrameSize);

    zeroNonFiniteSamples (frame, wavetableFrameSize);

    if (options.removeDc)
        removeFrameDc (frame, wavetableFrameSize);

    if (options.normaliseRms)
    {
        const auto rms = computeFrameRms (frame, wavetableFrameSize);

        // With the target 0.18, an RMS of 0.02 asks for a gain of 9, is held to 8 and ends at
        // 0.16.
        if (rms >= quietFrameRms && options.targetRms > 0.0f)
            scale (frame, wavetableFrameSize, std::clamp (options.targetRms / rms, 0.0f, maxFrameRmsGain));
    }

    bool softClipped = false;
    const auto threshold = options.softClipThreshold;

    if (options.softClip && threshold > 0.0f && threshold < 1.0f)
    {
        const auto headroom = 1.0f - threshold;

        for (int i = 0; i < wavetableFrameSize; ++i)
        {
            const auto x = frame[i];
            const auto magnitude = std::abs (x);

            if (magnitude > threshold)
            {
                const auto sign = x >= 0.0f ? 1.0f : -1.0f;
                // The curve leaves the threshold with slope 1 and levels off at 1.0: with
                // threshold 0.98 a sample of 1.0 becomes 0.98 + 0.02 * tanh (1), about 0.995.
                frame[i] = sign * (threshold + headroom * std::tanh ((magnitude - threshold) / headroom));
                softClipped = softClipped || frame[i] != x;
            }
        }
    }

    auto stats = measureFrame (frame, wavetableFrameSize);
    stats.softClipped = softClipped;
    return stats;
}

FrameStats conditionFrameSamples (float* samples, int count, const FrameLevelOptions& options, float* smoothedGain)
{
    if (samples == nullptr || count <= 0)
        return {};

    zeroNonFiniteSamples (samples, count);

    if (options.removeDc)
        removeFrameDc (samples, count);

    const auto rms = computeFrameRms (samples, count);
    auto gain = 1.0f;

    if (options.normaliseRms && options.targetRms > 0.0f && rms >= options.minRms)
    {
        // std::clamp is undefined when its lower bound exceeds the upper one, hence the sorting.
        const auto lowest = std::min (options.minGain, options.maxGain);
        const auto highest = std::max (options.minGain, options.maxGain);
        gain = std::clamp (options.targetRms / std::max (rms, smallestDivisor), lowest, highest);
    }

    // The smoothed gain also drifts back towards 1 on frames that get no gain of their own. With a
    // share of 0.15, a step from 1 to 2 gives 1.15 on the first frame.
    if (smoothedGain != nullptr)
    {
        const auto share = std::clamp (options.gainSmoothing, 0.0f, 1.0f);
        *smoothedGain = *smoothedGain + (gain - *smoothedGain) * share;
        gain = *smoothedGain;
    }

    if (std::abs (gain - 1.0f) > 1.0e-6f)
        scale (samples, count, gain);

    const auto peak = findPeak (samples, count);

    // Leaves the smoothed gain alone, so this correction does not carry over to later frames. A
    // peak of 1.4 under the ceiling 0.98 is scaled by 0.7.
    if (options.peakCeiling > 0.0f && peak > options.peakCeiling && peak > smallestDivisor)
        scale (samples, count, options.peakCeiling / peak);

    return measureFrame (samples, count);
}

void finishAdditiveFrame (float* samples, int count, bool ceilingOnly) noexcept
{
    if (samples == nullptr || count < 1)
        return;

    double sum = 0.0;

    for (int n = 0; n < count; ++n)
        sum += samples[n];

    const auto mean = (float) (sum / count);

    for (int n = 0; n < count; ++n)
        samples[n] -= mean;

    const auto peak = findPeak (samples, count);

    if (! ceilingOnly)
    {
        // A peak of 2 is scaled by 0.494; a peak of 10 stops at the limit 0.2 and still leaves at
        // 2.
        if (peak > 0.000001f)
            scale (samples, count, std::clamp (0.988f / peak, 0.2f, 1.0f));
    }
    else if (peak > 0.99f)
    {
        scale (samples, count, std::min (0.988f / peak, 1.0f));
    }
}

} // namespace ORVANE::Generators
