/*
 * Applies the saturation curve to whole arrays and evaluates biquad and state-variable responses
 * at single frequencies. The saturator passes one running index from the widest loop to narrower
 * ones, each resuming where the last stopped, while the response functions keep no state.
 */
#include "Voice/Filters/FilterDesign.h"

#include "Voice/VoiceSimdWide.h"

#include <complex>

namespace ORVANEFilters
{

namespace
{
#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

/** applyFastTanh's curve eight samples at a time; returns how many samples it took (a multiple
    of eight). Only where voicesimd8 runs. */
size_t applyFastTanhInEightLanes (float* data, size_t numSamples, float inputGain, float outputGain) noexcept
{
    // Halved because fastTanhInLanes evaluates tanh (2 y) from y = x times halfGain.
    const auto halfGain = voicesimd8::broadcast (0.5f * inputGain);
    const auto gain = voicesimd8::broadcast (outputGain);
    const auto constant = [] (float v) noexcept { return voicesimd8::broadcast (v); };
    size_t i = 0;

    for (; i + 8 <= numSamples; i += 8)
        _mm256_storeu_ps (data + i, fastTanhInLanes (voicesimd8::loadUnaligned (data + i), halfGain, gain, constant).v);

    return i;
}

 #pragma GCC pop_options
#endif
} // namespace

void applyFastTanh (float* data, size_t numSamples, float inputGain, float outputGain) noexcept
{
    size_t i = 0;

   #if ORVANE_VOICE_WIDE
    // The eight-lane loop is compiled for AVX2 and FMA regardless of the build's baseline, so this
    // runtime check must precede it.
    if (voicesimd8::isAvailable())
        i = applyFastTanhInEightLanes (data, numSamples, inputGain, outputGain);
   #endif

   #if defined(__SSE2__) || defined(_M_X64)
    const FastTanhLanes curve (inputGain, outputGain);

    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (data + i, curve (_mm_loadu_ps (data + i)));
   #endif

    // Finishes what the vector loops leave: 23 samples split as 16, 4 and 3 with both compiled and
    // available.
    for (; i < numSamples; ++i)
        data[i] = outputGain * fastTanh (inputGain * data[i]);
}

std::complex<double> getUnitDelay (double frequencyHz, double sampleRate) noexcept
{
    return std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
}

std::complex<double> getBiquadResponse (const std::array<float, 6>& design, double frequencyHz, double sampleRate) noexcept
{
    const auto c = normaliseBiquad (design);
    // z holds z^-1, so its powers are delays; a0 is already divided out, hence the denominator's
    // leading 1.
    const auto z = getUnitDelay (frequencyHz, sampleRate);
    const auto numerator = (double) c[0] + (double) c[1] * z + (double) c[2] * z * z;
    const auto denominator = 1.0 + (double) c[3] * z + (double) c[4] * z * z;
    return numerator / denominator;
}

double getBiquadMagnitude (const std::array<float, 6>& design, double frequencyHz, double sampleRate) noexcept
{
    return std::abs (getBiquadResponse (design, frequencyHz, sampleRate));
}

SvfResponse getSvfResponse (double frequencyHz, double cutoffHz, double q, double sampleRate) noexcept
{
    const auto pi = juce::MathConstants<double>::pi;
    // At the cutoff the tangents cancel and s = j, leaving the denominator j / q: low-pass and
    // high-pass magnitudes and the band-pass all equal q.
    const std::complex<double> s { 0.0, std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * cutoffHz / sampleRate) };
    const auto denominator = s * s + s / q + 1.0;
    return { 1.0 / denominator, s / denominator, s * s / denominator };
}

} // namespace ORVANEFilters
