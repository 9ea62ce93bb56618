/*
 * Reduces magnitude spectra to short lists of partials and draws such lists back into time-domain
 * frames. findSpectralPeaks supplies the sorted bins that groupPeaksIntoPartials merges, and
 * resynthesisePartialFrame paints the partials into a conjugate-symmetric spectrum, inverts it
 * with fftInPlace, then fades and DC-blocks the result. The only state that outlives a call is a
 * per-thread FFT cache; the other buffers belong to the caller.
 */
#include "Generators/SpectralPartials.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace ORVANE::Generators
{

namespace
{
// Longer transforms than 2^20 = 1048576 points are refused, which also bounds how many orders one
// thread's cache can hold.
constexpr int maxFftOrder = 20;

/** JUCE's FFT objects hold twiddle tables and take a lock per call; each generator thread
    keeps its own per order, with the out-of-place scratch the transform needs.
*/
struct ThreadFftCache
{
    std::map<int, std::unique_ptr<juce::dsp::FFT>> transforms;
    ComplexSpectrum scratch;

    // Builds the transform on first use of an order. The reference stays valid while other orders
    // are added, because the map holds pointers and no entry is erased.
    const juce::dsp::FFT& transformForOrder (int order)
    {
        auto& transform = transforms[order];

        if (transform == nullptr)
            transform = std::make_unique<juce::dsp::FFT> (order);

        return *transform;
    }
};

ThreadFftCache& getThreadFftCache()
{
    thread_local ThreadFftCache cache;
    return cache;
}

void conjugate (ComplexSpectrum& values)
{
    for (auto& value : values)
        value = std::conj (value);
}
} // namespace

void fftInPlace (ComplexSpectrum& spectrum, bool inverse)
{
    const auto size = (int) spectrum.size();

    if (size < 2 || ! juce::isPowerOfTwo (size))
        return;

    const auto order = juce::roundToInt (std::log2 ((double) size));

    if (order > maxFftOrder)
        return;

    auto& cache = getThreadFftCache();
    const auto& transform = cache.transformForOrder (order);
    // JUCE's complex transform reads one buffer and writes another, so the input moves to scratch
    // and the caller's vector becomes the output. Assignment reuses scratch's capacity between
    // calls.
    cache.scratch = spectrum;

    if (inverse)
    {
        // JUCE's forward direction is e^(-i...) unscaled; scaling by 1/N (a power of two)
        // is exact.
        transform.perform (cache.scratch.data(), spectrum.data(), false);
        const auto scale = 1.0f / (float) size;

        for (auto& value : spectrum)
            value *= scale;
    }
    else
    {
        // e^(+i...) unscaled, by conjugating around JUCE's forward transform; conjugation
        // is exact, where undoing the 1/N of JUCE's inverse would round.
        conjugate (cache.scratch);
        transform.perform (cache.scratch.data(), spectrum.data(), false);
        // Flips the sign of the exponent: for N = 4 and x = {0, 1, 0, 0}, bin 1 is -i before this
        // line and +i after it.
        conjugate (spectrum);
    }
}

void dcBlockInPlace (float* samples, int count, float coefficient)
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    for (int n = 0; n < count; ++n)
    {
        const auto input = samples[n];
        // A constant input of 1 with coefficient 0.995 decays as 1, 0.995, 0.990. The raw input is
        // kept in a local because samples[n] is overwritten before the next step needs it.
        previousOutput = input - previousInput + coefficient * previousOutput;
        previousInput = input;
        samples[n] = previousOutput;
    }
}

void fadeFrameEdges (float* samples, int length, int fadeLength)
{
    if (fadeLength < 0 || 2 * fadeLength >= length)
        return;

    for (int i = 0; i < fadeLength; ++i)
    {
        // A fadeLength of 4 gives gains 0, 0.25, 0.5 and 0.75, mirrored at the end. The guard
        // above keeps the two ramps from overlapping.
        const auto gain = (float) i / (float) fadeLength;
        samples[i] *= gain;
        samples[length - 1 - i] *= gain;
    }
}

void findSpectralPeaks (const float* magnitudes, int count, int maxPeaks, std::vector<int>& peaks)
{
    peaks.clear();

    // Fewer than five bins give no peaks, and a plateau of equal neighbours is not a peak because
    // both comparisons are strict.
    for (int i = 2; i <= count - 3; ++i)
        if (magnitudes[i] > magnitudes[i - 1] && magnitudes[i] > magnitudes[i + 1])
            peaks.push_back (i);

    // Stable, so equal magnitudes keep bin order and tables stay reproducible.
    std::stable_sort (peaks.begin(), peaks.end(), [magnitudes] (int a, int b) { return magnitudes[a] > magnitudes[b]; });

    if ((int) peaks.size() > std::max (maxPeaks, 0))
        peaks.resize ((size_t) std::max (maxPeaks, 0));
}

void groupPeaksIntoPartials (const float* magnitudes, const std::vector<int>& peaks, int radius, int maxPartials,
                             std::vector<SpectralPartial>& partials)
{
    partials.clear();
    partials.reserve ((size_t) std::max (maxPartials, 0));
    std::vector<bool> used (peaks.size(), false);

    for (size_t j = 0; j < peaks.size(); ++j)
    {
        if (used[j])
            continue;

        // The list is sorted strongest first, so the seed is the strongest peak not yet grouped.
        const auto seed = peaks[j];
        float sum = 0.0f;
        float weightedSum = 0.0f;
        float largest = magnitudes[seed];

        // Peaks taken by an earlier group count again when they fall inside this radius.
        for (size_t k = j; k < peaks.size(); ++k)
        {
            if (std::abs (seed - peaks[k]) > radius)
                continue;

            const auto magnitude = magnitudes[peaks[k]];
            sum += magnitude;
            weightedSum += (float) peaks[k] * magnitude;
            largest = std::max (largest, magnitude);
            used[k] = true;
        }

        // Peaks at bin 100 (magnitude 3) and bin 103 (magnitude 1) with radius 3 give 403 / 4 =
        // 100.75, hence bin 101 with amplitude 3. A zero sum or a non-finite centre yields no
        // partial.
        if (sum > 0.0f && std::isfinite (weightedSum / sum))
            partials.push_back ({ (int) std::nearbyint (weightedSum / sum), largest, (float) radius, 0.0f, 0.999f });

        if ((int) partials.size() >= maxPartials)
            break;
    }
}

void resynthesisePartialFrame (const std::vector<SpectralPartial>& partials, int age, const PartialSynthesisConfig& config,
                               ComplexSpectrum& scratch, float* frame)
{
    const auto size = config.frameSize;

    if (size < 4 || ! juce::isPowerOfTwo (size) || frame == nullptr)
        return;

    const auto half = size / 2;

    if ((int) scratch.size() != size)
        scratch.resize ((size_t) size);

    std::fill (scratch.begin(), scratch.end(), std::complex<float> {});

    // Ages 0, 1, 2 and 3 give 0.7, 0.8, 0.9 and 1.0, so the freshest frames start slightly
    // quieter.
    const auto ageFactor = age > 3 ? 1.0f : 0.7f + 0.1f * (float) age;
    const auto narrowing = config.frameCount > 1 ? 1.0f - 0.5f * (float) age / (float) (config.frameCount - 1) : 1.0f;

    for (const auto& partial : partials)
    {
        // Written as a negated comparison so that a NaN amplitude is skipped too; the level test
        // below works the same way.
        if (! (partial.amplitude > 0.0f))
            continue;

        const auto level = std::pow (partial.decay, (float) age) * partial.amplitude * ageFactor;

        if (! (level >= 1.0e-6f))
            continue;

        // The span becomes a loop count: limit it to the spectrum.
        const auto width = narrowing * partial.width;
        const auto span = config.frameCount > 1 && std::isfinite (width)
                              ? juce::jlimit (1, half, (int) std::ceil (std::max (width, 0.4f)))
                              : 1;
        const auto centre = juce::jlimit (1, half - 1, partial.bin);
        const auto cosPhase = std::cos (partial.phase);
        const auto sinPhase = std::sin (partial.phase);

        for (int i = -span; i <= span; ++i)
        {
            const auto j = centre + i;

            // Bin 0 and bin half have no separate mirror bin, so bumps are cut off before them.
            if (j <= 0 || j >= half)
                continue;

            const auto e = (float) i / (float) span;
            const auto g = level * std::exp (-2.0f * e * e);
            scratch[(size_t) j] += std::complex<float> (g * cosPhase, g * sinPhase);
            // The conjugate mirror makes the inverse transform real, so taking the real part below
            // drops only rounding error.
            scratch[(size_t) (size - j)] += std::complex<float> (g * cosPhase, -g * sinPhase);
        }
    }

    scratch[0] += std::complex<float> (1.0e-4f, 0.0f);
    fftInPlace (scratch, true);

    for (int n = 0; n < size; ++n)
        frame[n] = scratch[(size_t) n].real();

    fadeFrameEdges (frame, size, 4);
    // Filtering follows the fade, so the frame still starts at 0, but the filter's memory can move
    // the last sample off 0.
    dcBlockInPlace (frame, size, config.dcCoefficient);
}

} // namespace ORVANE::Generators
