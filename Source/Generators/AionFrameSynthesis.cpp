/*
 * Turns each row of partial magnitudes and phases into one cycle of waveform by inverse FFT, then
 * fits the frames together as a table. synthesiseTable runs the stages in order: each frame is
 * synthesised and its crest lowered, then the whole table is aligned, levelled and peak limited.
 * Crest limiting writes its new phases back into the spectrum, and the loudness measured per frame
 * before alignment steers the later levelling. Frames that come out silent or non-finite in the
 * last two stages are replaced by a plain harmonic tone.
 */
#include "Generators/AionFrameSynthesis.h"

#include "Generators/AionMath.h"
#include "Generators/AionPhaseLaw.h"

#include <juce_dsp/juce_dsp.h>

namespace ORVANE::Generators::aion
{

namespace
{
constexpr int fftOrder = 11;
// JUCE's real-only transform works in place and needs twice the frame length in floats.
constexpr int transformFloats = 2 * frameSize;
constexpr float silentRms = 1.0e-7f;
constexpr float brokenRms = 1.0e-5f;
constexpr float brokenPeak = 1.25f;

/** JUCE's FFT and its work buffers, one set per thread, so builds on different threads
    never share them and a build allocates nothing after a thread's first.
*/
struct ThreadSynthesis
{
    juce::dsp::FFT transform { fftOrder };
    std::vector<float> synthesis = std::vector<float> ((size_t) transformFloats);
    std::vector<float> fallback = std::vector<float> ((size_t) transformFloats);
};

ThreadSynthesis& threadSynthesis()
{
    thread_local ThreadSynthesis synthesis;
    return synthesis;
}

// Dividing by 63 puts the first of the 64 frames at 0 and the last at exactly 1.
float frameTime (int i) noexcept { return (float) i / 63.0f; }

void scaleFrame (float* frame, float gain) noexcept
{
    juce::FloatVectorOperations::multiply (frame, gain, frameSize);
}

/** Dot product in eight interleaved running sums, so the loop vectorises yet the result
    does not depend on the machine.
*/
float dot (const float* a, const float* b, int count) noexcept
{
    std::array<float, 8> sums {};
    int j = 0;

    for (; j + 8 <= count; j += 8)
        for (size_t lane = 0; lane < sums.size(); ++lane)
            sums[lane] += a[j + (int) lane] * b[j + (int) lane];

    auto total = ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));

    // The two runs of a rotated product are rarely multiples of eight long, so the remainder is
    // added here.
    for (; j < count; ++j)
        total += a[j] * b[j];

    return total;
}

int positiveLag (int lag) noexcept
{
    // The remainder of a negative number is negative in C++, hence the second step: -3 becomes
    // 2045.
    return ((lag % frameSize) + frameSize) % frameSize;
}

/** Σ a[j] b[(j + lag) mod 2048], split into the two straight runs of the rotation. */
float circularDot (const float* a, const float* b, int lag) noexcept
{
    const auto shift = positiveLag (lag);
    // For lag -3 the shift is 2045, so a[0..2] meet b[2045..2047] and a[3..2047] meet b[0..2044].
    return dot (a, b + shift, frameSize - shift) + dot (a + frameSize - shift, b, shift);
}

struct Level
{
    float rms, peak;
};

Level measure (const float* frame) noexcept
{
    return { frameRms (frame), framePeak (frame) };
}

bool isBroken (const Level& level) noexcept
{
    // NaN compares false with everything, so the finite tests must stand beside the threshold.
    return ! std::isfinite (level.rms) || ! std::isfinite (level.peak) || level.rms < brokenRms;
}

void inverseTransform (std::vector<float>& bins, float* frame) noexcept
{
    threadSynthesis().transform.performRealOnlyInverseTransform (bins.data());
    std::copy (bins.begin(), bins.begin() + frameSize, frame);
}
} // namespace

FrameTable::FrameTable()
    : frames ((size_t) numFrames * frameSize)
{
}

void synthesiseSpectrumFrame (const Spectrum& spectrum, int i, float* frame) noexcept
{
    auto& bins = threadSynthesis().synthesis;
    // The buffer still holds the previous waveform, and the bins not written below, DC among them,
    // must be zero.
    std::fill (bins.begin(), bins.end(), 0.0f);
    const auto* magnitudes = spectrum.magnitudeRow (i);
    const auto* phases = spectrum.phaseRow (i);

    for (int b = 1; b <= lastPartial; ++b)
    {
        bins[(size_t) (2 * b)] = magnitudes[b] * std::cos (phases[b]);
        bins[(size_t) (2 * b + 1)] = magnitudes[b] * std::sin (phases[b]);
    }

    inverseTransform (bins, frame);
}

void sanitiseFrameDc (float* frame) noexcept
{
    auto sum = 0.0;

    for (int n = 0; n < frameSize; ++n)
    {
        // A single NaN would reach every sample through the mean, so bad samples are zeroed before
        // they are summed.
        if (! std::isfinite (frame[n]))
            frame[n] = 0.0f;

        sum += frame[n];
    }

    juce::FloatVectorOperations::add (frame, (float) (-sum / frameSize), frameSize);
}

float crestCeiling (const Parameters& parameters, const Genome& genome) noexcept
{
    // Crest is peak over RMS. The clamp keeps the result at 4.3 or more, which callers divide by.
    return std::clamp (parameters[edgeSurgeryId] * 0.18f + genome.c (10) - parameters[projectionSafetyId] * 0.22f
                           - parameters[phaseTopologyId] * 0.08f,
                       4.3f, 7.8f);
}

void limitFrameCrest (Spectrum& spectrum, FrameTable& table, int i, const Parameters& parameters, const Genome& genome) noexcept
{
    static constexpr int maxRounds = 2;
    const auto ceiling = crestCeiling (parameters, genome);
    // The floor of 0.2 keeps some correction active even when the parameter is 0.
    const auto safety = std::max (parameters[projectionSafetyId], 0.2f);
    const auto anchor = parameters[lowBandAnchorId];
    const auto law = std::clamp (parameters.phaseLaw(), 0, 5);
    const auto pullsTowardsCentre = law == 0 || law == 3;
    const auto u = frameTime (i);
    const auto wA = genome.worldPhaseDepth;
    auto* frame = table.frame (i);
    auto* phases = spectrum.phaseRow (i);

    for (int round = 0; round < maxRounds; ++round)
    {
        const auto crest = frameCrestFactor (frame);

        if (! std::isfinite (crest) || crest <= ceiling)
            return;

        // Strength grows with the relative excess: crest 9 over ceiling 6 gives 0.5, and safety
        // 0.6 makes it 0.3.
        const auto strength = clamp01 ((crest - ceiling) / std::max (1.0f, ceiling)) * safety;

        for (int k = 1; k <= lastPartial; ++k)
        {
            const auto n = (float) k;
            const auto lowWeight = 1.0f - sm (ramp (n, 8.0f, 34.0f));
            const auto anchored = anchor * lowWeight;

            // The most strongly anchored low partials keep their phases.
            if (anchored > 0.92f)
                continue;

            auto b = sm (ramp (n, 18.0f, 238.0f));
            b = (1.0f - wA * genome.bodyCurve[(size_t) k] * b * (1.0f - lowWeight) * 0.45f) * (1.0f - anchored * 0.75f) * b * strength;

            // The target ignores the current phase and drifts slowly with frame time, about 0.026
            // radians per frame, so neighbouring frames are pulled to similar phases.
            auto target = wrap (n * 2.3999631f + u * 1.618034f + genome.bias (1) * 0.73f);

            if (pullsTowardsCentre)
                target = target + 0.35f * wrap (-n * twoPi * 0.0075f * (u - 0.5f) - target);

            // Wrapping the difference takes the shorter way round the circle, and the clamp limits
            // one round to 42 % of it.
            const auto moved = phases[k] + wrap (target - phases[k]) * std::clamp (b, 0.0f, 0.42f);
            phases[k] = pullsTowardsCentre ? (1.0f - 0.18f * b) * moved : moved;
        }

        // The next round measures the crest again, so the frame must reflect the phases just
        // changed. After the last round the frame is kept even if it is still above the ceiling.
        synthesiseSpectrumFrame (spectrum, i, frame);
        sanitiseFrameDc (frame);
    }
}

float circularCorrelation (const float* a, const float* b, int lag) noexcept
{
    const auto norm = std::sqrt (dot (a, a, frameSize) * dot (b, b, frameSize));
    return circularDot (a, b, lag) / std::max (norm, 1.0e-8f);
}

void rotateFrame (float* frame, int lag) noexcept
{
    const auto shift = positiveLag (lag);

    // Sample j becomes old sample j + lag, the same indexing as circularDot, so the best lag found
    // there can be applied unchanged.
    if (shift != 0)
        std::rotate (frame, frame + shift, frame + frameSize);
}

void alignAdjacentFrames (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto z = parameters[zCoherenceId];
    const auto rippleDepth = worldRippleDepth (genome.world);
    // The search reach grows with coherence: 8 samples at z = 0, 40 at 0.5 and 72 at 1.
    const auto maxLag = std::clamp ((int) std::lround (z * 64.0f + 8.0f), 4, 96);
    const auto coherenceFloor = std::max (z * 0.34f + 0.02f - rippleDepth * 1.8f, 0.02f);

    // Frames must be taken in ascending order, because each is matched to a predecessor that has
    // already been rotated and blended.
    for (int n = 1; n < numFrames; ++n)
    {
        const auto* previous = table.frame (n - 1);
        auto* frame = table.frame (n);

        // The norms do not depend on the lag; every lag divides by the same value.
        const auto norm = std::max (std::sqrt (dot (previous, previous, frameSize) * dot (frame, frame, frameSize)), 1.0e-8f);
        // Lag 0 is the starting candidate because the loop steps by 2 and misses it when maxLag is
        // odd, as at z = 0.2 (21). Ties therefore leave the frame unrotated.
        auto best = 0;
        auto bestCorrelation = circularDot (previous, frame, 0) / norm;

        for (int lag = -maxLag; lag <= maxLag; lag += 2)
        {
            const auto correlation = circularDot (previous, frame, lag) / norm;

            if (correlation > bestCorrelation)
            {
                bestCorrelation = correlation;
                best = lag;
            }
        }

        rotateFrame (frame, best);

        const auto coherence = circularCorrelation (previous, frame, 0);

        if (z > 0.65f && coherence < coherenceFloor)
        {
            // With z = 1 and no ripple the floor is 0.36, so a correlation of 0 blends in 0.22 *
            // 0.36, about 8 % of the previous frame. The blend stops at 14 %.
            const auto amount = std::clamp ((0.22f - std::min (rippleDepth, 0.12f)) * (coherenceFloor - coherence) * z, 0.0f, 0.14f);

            for (int j = 0; j < frameSize; ++j)
                frame[j] += (previous[j] - frame[j]) * amount;
        }

        sanitiseFrameDc (frame);
    }
}

void shapeLoudness (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept
{
    static constexpr float level = 0.185f;
    const auto normMode = parameters[normModeId];
    const auto z = parameters[zCoherenceId];

    // NaN would break the ordering std::sort relies on, so bad values are replaced first.
    for (auto& r : table.rms)
        if (! std::isfinite (r) || r < silentRms)
            r = silentRms;

    // Sorting a copy leaves table.rms in frame order for the loop below.
    auto sorted = table.rms;
    std::sort (sorted.begin(), sorted.end());
    const auto median = (sorted[numFrames / 2 - 1] + sorted[numFrames / 2]) * 0.5f;

    std::array<float, numFrames> raw;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto contour = (std::sin ((frameTime (i) * 0.72f + 0.13f) * twoPi) * 0.1f + 0.93f + genome.bias (0) * 0.04f) * level;
        const auto relative = table.rms[(size_t) i] * level / std::max (median, 1.0e-8f);
        // normMode 0 gives every frame 0.185. At 1 the target is 35 % contour and 65 % the frame's
        // own level relative to the median, so a frame at twice the median is held to 0.26 before
        // mixing.
        raw[(size_t) i] = level + normMode * (contour + 0.65f * (std::clamp (relative, 0.075f, 0.26f) - contour) - level);
    }

    const auto at = [&raw] (int i) { return raw[(size_t) std::clamp (i, 0, numFrames - 1)]; };

    for (int i = 0; i < numFrames; ++i)
    {
        // The weights add up to 5.9, so a flat run stays flat. Reading raw rather than the targets
        // keeps the result independent of loop order.
        const auto blur = (3.0f * at (i) + 0.45f * at (i - 2) + at (i - 1) + at (i + 1) + 0.45f * at (i + 2)) / 5.8999996f;
        table.loudnessTargets[(size_t) i] = at (i) + (blur - at (i)) * z;
    }

    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = table.frame (i);
        // Blending during alignment may have changed the level, so it is measured again instead of
        // using table.rms.
        const auto r = frameRms (frame);

        if (! std::isfinite (r) || r < silentRms)
        {
            fallbackFrame (i, frame, parameters);
            // A replaced frame skips its loudness target and keeps the level fallbackFrame gave
            // it.
            continue;
        }

        scaleFrame (frame, table.loudnessTargets[(size_t) i] / std::max (r, silentRms));
        sanitiseFrameDc (frame);
    }
}

void limitPeaks (FrameTable& table, const Parameters& parameters, const Genome& genome) noexcept
{
    const auto crest = crestCeiling (parameters, genome);
    const auto ceiling = 0.995f - std::max (parameters[projectionSafetyId], 0.2f) * 0.11500001f;
    const auto divisor = std::max (ceiling, 1.0e-6f);

    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = table.frame (i);
        sanitiseFrameDc (frame);
        auto level = measure (frame);

        if (isBroken (level) || level.peak <= 0.0f)
        {
            fallbackFrame (i, frame, parameters);
            continue;
        }

        if (level.peak > ceiling)
        {
            // tanh is nearly linear for small samples and stays below the ceiling for large ones:
            // 1.2 under a ceiling of 0.88 becomes about 0.77.
            for (int j = 0; j < frameSize; ++j)
                frame[j] = std::tanh (frame[j] / divisor) * ceiling;

            sanitiseFrameDc (frame);
            level = measure (frame);
        }

        const auto crestFactor = level.peak / std::max (level.rms, 1.0e-8f);

        if (std::isfinite (crestFactor) && crestFactor > 1.28f * crest)
        {
            // The ratio is below 1 / 1.28, about 0.78, in this branch, so the lower bound applies
            // and the mix is 82 % dry.
            const auto linear = std::clamp (crest / std::max (1.0f, crestFactor), 0.82f, 1.0f);

            for (int j = 0; j < frameSize; ++j)
                frame[j] = std::tanh (0.85f * frame[j]) * (1.0f - linear) + linear * frame[j];

            sanitiseFrameDc (frame);
            level = measure (frame);
        }

        if (isBroken (level) || level.peak > brokenPeak)
            fallbackFrame (i, frame, parameters);
    }

    if (parameters[zCoherenceId] <= 0.65f)
        return;

    for (int n = 1; n < numFrames; ++n)
    {
        const auto before = frameRms (table.frame (n - 1));
        const auto now = frameRms (table.frame (n));

        // Written as a negation so that NaN is skipped too, and so that near silence never becomes
        // the divisor.
        if (! (before > brokenRms && now > brokenRms))
            continue;

        const auto ratio = now / before;
        // Limits the level step from the previous, already adjusted frame: a ratio of 2 gets gain
        // 0.69 and ends at 1.38.
        const auto gain = std::clamp (ratio, 0.72f, 1.38f) / std::max (ratio, 1.0e-6f);

        if (std::abs (gain - 1.0f) > 0.001f)
        {
            scaleFrame (table.frame (n), gain);
            sanitiseFrameDc (table.frame (n));
        }
    }
}

// Depends only on the frame index and parameters, so it works whatever went wrong in the spectrum.
// Brightness 0 to 1 gives 16 to 40 partials and a rolloff exponent from 1.53 down to 1.18.
void fallbackFrame (int i, float* frame, const Parameters& parameters) noexcept
{
    const auto brightness = parameters[brightnessId];
    const auto count = std::clamp ((int) std::lround (brightness * 24.0f + 16.0f), 8, 48);
    const auto amplitude = (std::sin (frameTime (i) * twoPi) * 0.1f + 0.9f) * (parameters[harmonicGravityId] * 0.45f + 0.55f);
    const auto exponent = (1.0f - brightness) * 0.35f + 1.18f;
    auto& bins = threadSynthesis().fallback;
    std::fill (bins.begin(), bins.end(), 0.0f);

    for (int b = 1; b <= count; ++b)
        bins[(size_t) (2 * b)] = amplitude / std::pow ((float) b, exponent);

    inverseTransform (bins, frame);
    sanitiseFrameDc (frame);

    if (const auto peak = framePeak (frame); peak > 0.0f)
    {
        scaleFrame (frame, 0.7f / peak);
        sanitiseFrameDc (frame);
    }
}

void synthesiseTable (FrameTable& table, Spectrum& spectrum, const Parameters& parameters, const Genome& genome) noexcept
{
    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = table.frame (i);
        synthesiseSpectrumFrame (spectrum, i, frame);
        sanitiseFrameDc (frame);
        limitFrameCrest (spectrum, table, i, parameters, genome);
        table.rms[(size_t) i] = frameRms (frame);
    }

    // The order matters: blending alters levels, so loudness follows alignment, and loudness gains
    // move peaks, so limiting comes last.
    alignAdjacentFrames (table, parameters, genome);
    shapeLoudness (table, parameters, genome);
    limitPeaks (table, parameters, genome);
}

} // namespace ORVANE::Generators::aion
