/*
 * Turns a band type, frequency, Q and gain into one normalised biquad. Input checks and the
 * shortcut for a shelf or peak without gain come first, then a switch fills six raw terms, which
 * are divided by a0 and tested again. No state is kept between calls.
 */
#include "OrvaneEQBiquad.h"

#include <limits>

namespace ORVANE::DSP
{

std::optional<BiquadCoefficients> computeBiquadCoefficients (int type, double sampleRate, double frequencyHz,
                                                             double q, double gainDb) noexcept
{
    const auto positive = [] (double v) { return std::isfinite (v) && v > 0.0; };

    if (! (positive (sampleRate) && positive (frequencyHz) && positive (q) && std::isfinite (gainDb)))
        return std::nullopt;

    if (hasGain (type) && std::abs (gainDb) <= 1.0e-12)
        return BiquadCoefficients {};

    // Has to precede the switch, which has no default: an unknown type would leave every b term at
    // 0 and give a silent filter.
    if (type < 0 || type >= numOrvaneEQBandTypes)
        return std::nullopt;

    constexpr double twoPi = 6.283185307179586;
    const double w = twoPi * frequencyHz / sampleRate;
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double alpha = s / (2.0 * q);
    // A is the square root of the linear gain, so a peak reaches A * A at its centre: +12 dB gives
    // A = 1.995 and a gain of 3.98.
    const double A = std::pow (10.0, gainDb / 40.0);

    // Low-pass, high-pass, notch and band-pass keep this denominator; peak and shelves replace it.
    // At 48000 Hz, 12000 Hz and Q 0.5, c = 0 and alpha = 1, so the low-pass ends as b = 0.25, 0.5,
    // 0.25.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;

    switch ((OrvaneEQBandType) type)
    {
        case OrvaneEQBandType::lowPass:
            b0 = b2 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
            break;

        case OrvaneEQBandType::highPass:
            b0 = b2 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
            break;

        case OrvaneEQBandType::peak:
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * c;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a2 = 1.0 - alpha / A;
            break;

        case OrvaneEQBandType::notch:
            b0 = 1.0;
            b1 = -2.0 * c;
            b2 = 1.0;
            break;

        case OrvaneEQBandType::bandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;

        case OrvaneEQBandType::lowShelf:
        case OrvaneEQBandType::highShelf:
        {
            // The shelf's Q sets its transition as it does for the other types.
            const double k = std::sqrt (A) * s / q;
            // The high shelf mirrors the low one by flipping the cosine terms, so one set of
            // formulas serves both.
            const double sign = type == (int) OrvaneEQBandType::lowShelf ? 1.0 : -1.0;
            b0 = A * ((A + 1.0) - sign * (A - 1.0) * c + k);
            b1 = sign * 2.0 * A * ((A - 1.0) - sign * (A + 1.0) * c);
            b2 = A * ((A + 1.0) - sign * (A - 1.0) * c - k);
            a0 = (A + 1.0) + sign * (A - 1.0) * c + k;
            a1 = -sign * 2.0 * ((A - 1.0) + sign * (A + 1.0) * c);
            a2 = (A + 1.0) + sign * (A - 1.0) * c - k;
            break;
        }
    }

    if (! std::isfinite (a0) || std::abs (a0) <= std::numeric_limits<double>::epsilon())
        return std::nullopt;

    const BiquadCoefficients result { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };

    // A finite but huge gain can still overflow: 20000 dB makes A infinite, and a peak then has a0
    // = 1 but an infinite b0.
    if (! result.isFinite())
        return std::nullopt;

    return result;
}

} // namespace ORVANE::DSP
