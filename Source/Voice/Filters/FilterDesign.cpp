#include "Voice/Filters/FilterDesign.h"

#include <complex>

namespace ORVANEFilters
{

std::complex<double> getUnitDelay (double frequencyHz, double sampleRate) noexcept
{
    return std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
}

std::complex<double> getBiquadResponse (const std::array<float, 6>& design, double frequencyHz, double sampleRate) noexcept
{
    const auto c = normaliseBiquad (design);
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
    const std::complex<double> s { 0.0, std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * cutoffHz / sampleRate) };
    const auto denominator = s * s + s / q + 1.0;
    return { 1.0 / denominator, s / denominator, s * s / denominator };
}

} // namespace ORVANEFilters
