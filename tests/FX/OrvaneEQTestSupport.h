#pragma once

#include <cmath>
#include <complex>

namespace orvane::test
{

/** The magnitude of the analog prototype of an equaliser band type (0 low-pass, 1 high-pass,
    2 low shelf, 3 high shelf, 4 peak, 5 notch, 6 band-pass with 0 dB peak) at a frequency,
    for a band at f0 with that Q and gain (dB), as the bilinear transform prewarped to f0
    maps it to a sample rate: the analog frequency is tan (pi f / rate) / tan (pi f0 / rate).
*/
inline double analogBandMagnitude (int type, double frequencyHz, double f0Hz, double q, double gainDb, double sampleRate)
{
    const double pi = 3.141592653589793;
    const std::complex<double> s (0.0, std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * f0Hz / sampleRate));
    const double a = std::pow (10.0, gainDb / 40.0);
    const auto denominator = s * s + s / q + 1.0;
    const double root = std::sqrt (a);

    switch (type)
    {
        case 0: return std::abs (1.0 / denominator);
        case 1: return std::abs (s * s / denominator);
        case 2: return std::abs (a * (s * s + root / q * s + a) / (a * s * s + root / q * s + 1.0));
        case 3: return std::abs (a * (a * s * s + root / q * s + 1.0) / (s * s + root / q * s + a));
        case 4: return std::abs ((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
        case 5: return std::abs ((s * s + 1.0) / denominator);
        default: return std::abs ((s / q) / denominator);
    }
}

} // namespace orvane::test
