/*
 * Reshapes a flat run of table frames in place and then levels the result. A mutation mode comes
 * first, drawing its random values from the caller's generator, and finishModeOutput is meant to
 * follow it, repairing and levelling what the mode left. Both work on the same samples vector, cut
 * into frames by a fixed or given length. The modes return before their first draw when there is
 * nothing to do, so a skipped mode leaves the random sequence where it was. Changing the order or
 * number of draws changes the result for a given seed.
 */
#include "Generators/MutationFrameBuffer.h"

#include "Generators/GenesisSpectralRecombinator.h"

#include <algorithm>
#include <cmath>

namespace ORVANE::Generators
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float halfPi = 1.5707964f;
constexpr int frameLength = MutationFrameBuffer::defaultFrameLength;

/** The frame's place in the table, 0 for the first frame (and for a one-frame table), 1 for the last. */
float tablePosition (int frame, int numFrames) noexcept
{
    return numFrames > 1 ? (float) frame / (float) (numFrames - 1) : 0.0f;
}

// A NaN does not raise the peak, because std::max keeps its first argument when the comparison
// with NaN fails. An infinity does, so code that divides by the peak needs finite samples.
float peakOf (const float* data, size_t count) noexcept
{
    float peak = 0.0f;

    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (data[i]));

    return peak;
}
} // namespace

float measureRms (const float* data, int count) noexcept
{
    if (data == nullptr || count < 1)
        return 0.0f;

    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += (double) data[i] * (double) data[i];

    return (float) std::sqrt (sum / (double) count);
}

// Samples after the last whole frame are not counted: 5000 samples hold two frames of 2048. A
// length of 0 or less gives 0, which keeps frame loops from running.
int MutationFrameBuffer::getNumWholeFrames (int length) const noexcept
{
    return length > 0 ? (int) (samples.size() / (size_t) length) : 0;
}

//==============================================================================
void MutationFrameBuffer::applySpectralFm (float amount, juce::Random& rng)
{
    const auto numFrames = getNumWholeFrames();

    if (amount < 0.001f || numFrames < 1)
        return;

    static constexpr float ratios[] { 0.5f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f };
    const auto ratioA = ratios[rng.nextInt (7)];
    const auto ratioB = ratios[rng.nextInt (7)];

    std::vector<float> modulator ((size_t) frameLength), source ((size_t) frameLength);

    for (int f = 0; f < numFrames; ++f)
    {
        const auto t = tablePosition (f, numFrames);
        const auto ratio = ratioA + (ratioB - ratioA) * t;
        float previous = 0.0f;

        // Each modulator sample feeds the one before it back into its own phase, so they must be
        // computed in order. The feedback restarts at 0 in each frame.
        for (int k = 0; k < frameLength; ++k)
            previous = modulator[(size_t) k] = std::sin (twoPi * ratio * (float) k / (float) frameLength + 0.95f * amount * previous);

        // t is 0 in the first frame, so its phase stays unmodulated. At amount 1 the last frame
        // reaches 16 * 1.1 = 17.6 frame lengths of deviation.
        const auto depth = 16.0f * amount * t * (amount + 0.1f);
        auto* frame = samples.data() + (size_t) f * frameLength;
        // The modulated reads jump about the frame, so they need a copy; the frame itself already
        // holds new samples.
        std::copy (frame, frame + frameLength, source.begin());

        for (int k = 0; k < frameLength; ++k)
        {
            auto p = depth * modulator[(size_t) k] + (float) k / (float) frameLength;
            p -= std::floor (p);
            // At depth 0 the last sample reads at 2047 * 2047 / 2048 = 2046.0005, so even the
            // first frame is interpolated rather than copied exactly.
            const auto x = (float) (frameLength - 1) * p;

            // p may round up to exactly 1; the read then stays on the last pair of samples.
            const auto j = std::min ((int) x, frameLength - 2);
            const auto fraction = x - (float) j;
            frame[k] = (1.0f - fraction) * source[(size_t) j] + fraction * source[(size_t) j + 1];
        }
    }
}

void MutationFrameBuffer::applyHcm (float amount, juce::Random& rng)
{
    const auto numFrames = getNumWholeFrames();

    if (amount < 0.001f || numFrames < 1)
        return;

    const auto cut = rng.nextBool();
    // c is the gain at the band's centre for a cut, down to 0.001 at amount 1, and the gain far
    // from the band for a raise, up to 20.
    const auto c = cut ? 1.0f - 0.999f * amount : 1.0f + 19.0f * amount;
    const auto base = rng.nextInt (juce::Range<int> (5, 80));
    const auto sigma = 25.0f - 23.0f * amount;
    ComplexSpectrum spectrum ((size_t) frameLength);

    for (int f = 0; f < numFrames; ++f)
    {
        auto* frame = samples.data() + (size_t) f * frameLength;

        for (int k = 0; k < frameLength; ++k)
            spectrum[(size_t) k] = { frame[k], 0.0f };

        fftInPlace (spectrum, false);

        // The upper end of a juce::Range is excluded, so the offset runs from -20 to 19. It is
        // drawn for the first frame too, although tablePosition then scales it to 0 and the centre
        // is base.
        const auto offset = rng.nextInt (juce::Range<int> (-20, 20));
        const auto centre = (float) base + (float) offset * tablePosition (f, numFrames);

        for (int j = 1; j < frameLength / 2; ++j)
        {
            const auto distance = (float) j - centre;
            const auto h = std::exp (-(distance * distance) / (2.0f * sigma * sigma));
            // h is 1 at the centre and falls to 0 far away. At amount 0.5 a raise has c = 10.5, so
            // a bin with h = 0.5 gets 1 + 0.5 * 9.5 = 5.75.
            const auto gain = cut ? c + (1.0f - h) * (1.0f - c) : 1.0f + (1.0f - h) * (c - 1.0f);
            spectrum[(size_t) j] *= gain;
            // The mirrored bin takes the same gain to keep the spectrum conjugate symmetric;
            // otherwise the inverse would not be real. Bins 0 and 1024 are left as they are.
            spectrum[(size_t) (frameLength - j)] *= gain;
        }

        fftInPlace (spectrum, true);

        for (int k = 0; k < frameLength; ++k)
            frame[k] = std::tanh (spectrum[(size_t) k].real());
    }
}

void MutationFrameBuffer::applyWavefold (float amount, juce::Random& rng)
{
    const auto numFrames = getNumWholeFrames();

    if (amount < 0.001f || numFrames < 1)
        return;

    const auto jitter = 1.0f + 0.1f * (rng.nextFloat() - 0.5f);
    const auto sign = rng.nextBool() ? 1.0f : -1.0f;
    // The span makes the drive (1 + 14 amount) * jitter where p is 1. At amount 1 and jitter 1 it
    // goes from 3 at the table's ends to 15 in the middle.
    const auto span = (1.0f + 14.0f * amount) * jitter - (1.0f + 2.0f * amount);

    for (int f = 0; f < numFrames; ++f)
    {
        const auto t = tablePosition (f, numFrames);
        // A parabola over the table: 0 at t = 0 and t = 1, 1 at t = 0.5. A one-frame table has t =
        // 0 and so gets the end values.
        const auto p = 4.0f * t * (1.0f - t);
        const auto bias = 0.5f * amount * sign * (0.3f + 0.7f * p);
        const auto drive = (1.0f + 2.0f * amount) + span * p;
        auto* frame = samples.data() + (size_t) f * frameLength;

        for (int k = 0; k < frameLength; ++k)
            frame[k] = std::sin ((bias + frame[k]) * drive * halfPi);
    }
}

void MutationFrameBuffer::applySpectralModal (float decaySetting, juce::Random& rng, const PartialSynthesisConfig& config)
{
    const auto size = config.frameSize;

    if (samples.empty() || size < 4 || ! juce::isPowerOfTwo (size))
        return;

    auto numFrames = config.frameCount;

    // A frame count the buffer cannot hold would write past its end, so it is replaced by the
    // number of whole frames present.
    if (numFrames < 1 || samples.size() < (size_t) numFrames * (size_t) size)
        numFrames = getNumWholeFrames (size);

    if (numFrames < 1)
        return;

    // Analysis of the first frame, Hann-windowed and brought to peak 1.
    const auto* first = samples.data();
    // The analysis must be complete before the resynthesis loop, whose first pass overwrites this
    // frame. A silent frame keeps a scale of 1 to avoid dividing by 0.
    const auto peak = peakOf (first, (size_t) size);
    const auto scale = peak > 0.0f ? 1.0f / peak : 1.0f;
    ComplexSpectrum spectrum ((size_t) size);

    for (int i = 0; i < size; ++i)
        spectrum[(size_t) i] = { 0.5f * (1.0f - std::cos (twoPi * (float) i / (float) (size - 1))) * scale * first[i], 0.0f };

    fftInPlace (spectrum, false);

    std::vector<float> magnitudes ((size_t) size / 2);

    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::hypot (spectrum[k].real(), spectrum[k].imag());

    std::vector<int> peaks;
    std::vector<SpectralPartial> partials;
    findSpectralPeaks (magnitudes.data(), size / 2, 2 * config.maxPartials, peaks);
    groupPeaksIntoPartials (magnitudes.data(), peaks, config.peakRadius, config.maxPartials, partials);

    // When grouping finds nothing, one fixed partial takes its place, so the steps below still
    // have something to vary and render.
    if (partials.empty())
        partials.push_back ({ 3, 1.0f, 2.0f, 0.0f, 0.999f });

    const auto variant = rng.nextInt (5);
    applyPartialVariation (partials, rng, size, variant);
    setPartialDecays (partials, decaySetting, size);

    for (int i = 0; i < numFrames; ++i)
    {
        auto* frame = samples.data() + (size_t) i * (size_t) size;
        // The index counts backwards: of 8 frames the first gets 7 and the last 0. The spectrum
        // can be passed on for reuse because magnitudes already holds what the analysis needed.
        resynthesisePartialFrame (partials, numFrames - 1 - i, config, spectrum, frame);

        if (config.keepFrameLevels == 0)
        {
            const auto rms = measureRms (frame, size);

            if (rms > 1.0e-7f)
                for (int k = 0; k < size; ++k)
                    frame[k] /= rms;
        }
    }

    // One gain for the whole buffer keeps the level ratios between frames. It has to come after
    // the loop, since bringing frames to an RMS of 1 moves their peaks.
    if (const auto bufferPeak = peakOf (samples.data(), samples.size()); bufferPeak > 0.0f)
    {
        const auto gain = config.outputPeak / bufferPeak;

        for (auto& x : samples)
            x *= gain;
    }
}

//==============================================================================
void MutationFrameBuffer::replaceNonFiniteSamples() noexcept
{
    for (auto& x : samples)
        if (! std::isfinite (x))
            x = 0.0f;
}

void MutationFrameBuffer::removeFrameMeans (int length) noexcept
{
    for (int f = 0; f < getNumWholeFrames (length); ++f)
    {
        auto* frame = samples.data() + (size_t) f * (size_t) length;
        double sum = 0.0;

        for (int k = 0; k < length; ++k)
            sum += frame[k];

        const auto mean = (float) (sum / (double) length);

        for (int k = 0; k < length; ++k)
            frame[k] -= mean;
    }
}

void MutationFrameBuffer::matchFrameRms (const MutationFrameBuffer& reference, int length, float maxRatio, float strength) noexcept
{
    strength = juce::jlimit (0.0f, 1.0f, strength);

    if (length < 1 || reference.samples.size() != samples.size() || strength == 0.0f)
        return;

    // A limit of at least 1 keeps the lower bound 1 / limit from exceeding the upper one.
    const auto limit = std::max (maxRatio, 1.0f);

    for (int f = 0; f < getNumWholeFrames (length); ++f)
    {
        auto* frame = samples.data() + (size_t) f * (size_t) length;
        const auto* target = reference.samples.data() + (size_t) f * (size_t) length;
        const auto wanted = measureRms (target, length);
        const auto own = measureRms (frame, length);

        if (own < 1.0e-6f)
        {
            // No gain can restore a silent frame, so it takes the reference samples at full level,
            // whatever the strength. If both are silent it stays as it is.
            if (wanted >= 1.0e-6f)
                std::copy (target, target + length, frame);

            continue;
        }

        const auto ratio = juce::jlimit (1.0f / limit, limit, std::max (wanted, 1.0e-6f) / own);
        // With a limit of 2.5 and a strength of 0.35, a ratio of 2 gives a gain of 1.35, and a
        // silent reference gives 0.6 * -0.35 + 1 = 0.79.
        const auto gain = (ratio - 1.0f) * strength + 1.0f;

        for (int k = 0; k < length; ++k)
            frame[k] *= gain;
    }
}

void MutationFrameBuffer::limitFramePeaks (int length, float ceiling) noexcept
{
    if (length < 1 || ceiling <= 0.0f)
        return;

    for (int f = 0; f < getNumWholeFrames (length); ++f)
    {
        auto* frame = samples.data() + (size_t) f * (size_t) length;

        if (const auto peak = peakOf (frame, (size_t) length); peak > ceiling)
        {
            const auto gain = ceiling / peak;

            for (int k = 0; k < length; ++k)
                frame[k] *= gain;
        }
    }
}

void MutationFrameBuffer::resampleFrames (const MutationFrameBuffer& reference, int frameCount, int length)
{
    if (frameCount < 1 || length < 1 || samples.size() == (size_t) frameCount * (size_t) length)
        return;

    if (samples.size() < (size_t) length)
    {
        // This copy keeps the reference's own length; frameCount is not applied to it.
        samples = reference.samples;
        return;
    }

    const auto last = std::max (getNumWholeFrames (length) - 1, 0);
    std::vector<float> resampled ((size_t) frameCount * (size_t) length);

    for (int i = 0; i < frameCount; ++i)
    {
        // d is a place among the old frames. Going from 3 frames to 5, i = 1 gives 2 * 1 / 4 =
        // 0.5, halfway between frames 0 and 1, and i = 4 lands exactly on frame 2.
        const auto d = frameCount < 2 ? 0.0f : (float) last * (float) i / (float) (frameCount - 1);
        const auto lower = juce::jlimit (0, last, (int) std::floor (d));
        const auto upper = juce::jlimit (0, last, lower + 1);
        const auto fraction = d - (float) lower;
        const auto* a = samples.data() + (size_t) lower * (size_t) length;
        const auto* b = samples.data() + (size_t) upper * (size_t) length;
        auto* out = resampled.data() + (size_t) i * (size_t) length;

        for (int k = 0; k < length; ++k)
            out[k] = a[k] + (b[k] - a[k]) * fraction;
    }

    samples = std::move (resampled);
}

void MutationFrameBuffer::finishModeOutput (const MutationFrameBuffer& reference, int length, int mode) noexcept
{
    // This must come first: a single NaN or infinity would spread through its frame's mean or
    // upset the peak.
    replaceNonFiniteSamples();

    if (mode == 3)
    {
        removeFrameMeans (length);
        matchFrameRms (reference, length, 2.5f, 0.35f);
        // Limiting comes last because both removing the mean and matching the RMS can raise a
        // peak.
        limitFramePeaks (length, framePeakCeiling);
    }
    else if (mode >= 4 && mode <= 7)
    {
        removeFrameMeans (length);
        limitFramePeaks (length, framePeakCeiling);
    }
    else if (const auto peak = peakOf (samples.data(), samples.size()); peak > 4.0f)
    {
        // Peaks up to 4 pass unchanged in these modes. A peak of 5 gives a gain of 0.4 and ends at
        // 2.
        const auto gain = 2.0f / peak;

        for (auto& x : samples)
            x *= gain;
    }
}

} // namespace ORVANE::Generators
