#pragma once

#include <cmath>
#include <optional>

namespace ORVANE::DSP
{

/** The seven ORVANE EQ band types, numbered as their choice list. */
enum class OrvaneEQBandType : int
{
    lowPass = 0,
    highPass = 1,
    lowShelf = 2,
    highShelf = 3,
    peak = 4,
    notch = 5,
    bandPass = 6
};

static constexpr int numOrvaneEQBandTypes = 7;

/** Shelves and peaks have a gain; a band of one of them can be dynamic. */
constexpr bool hasGain (int type) noexcept
{
    return type == (int) OrvaneEQBandType::lowShelf || type == (int) OrvaneEQBandType::highShelf
        || type == (int) OrvaneEQBandType::peak;
}

/** One biquad's coefficients, already divided by a0. The default is the identity. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    bool isFinite() const noexcept
    {
        return std::isfinite (b0) && std::isfinite (b1) && std::isfinite (b2) && std::isfinite (a1) && std::isfinite (a2);
    }

    bool operator== (const BiquadCoefficients&) const = default;
};

/** The audio-EQ-cookbook design of a band type at a sample rate, frequency (Hz), Q and gain
    (dB), in double precision. Shelves and the peak at |gain| <= 1e-12 dB are exactly the
    identity. Nothing (the caller keeps what it had) when the rate, frequency or Q is not
    finite and above 0, the gain is not finite, the type is not 0..6, or the result is not
    finite. Any thread.
*/
std::optional<BiquadCoefficients> computeBiquadCoefficients (int type, double sampleRate, double frequencyHz,
                                                             double q, double gainDb) noexcept;

/** The state of one biquad stage for one signal, run in transposed direct form II. */
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    /** One sample through the stage. A non-finite input enters as 0; state values below
        1e-30 in magnitude are flushed to 0; a state that goes non-finite, or an output beyond
        the float range, resets the stage and the sample comes out as 0. Audio thread.
    */
    float processSample (float input, const BiquadCoefficients& c) noexcept
    {
        const double x = std::isfinite (input) ? (double) input : 0.0;
        const double y = c.b0 * x + s1;
        double n1 = c.b1 * x - c.a1 * y + s2;
        double n2 = c.b2 * x - c.a2 * y;
        const auto output = (float) y;

        // One test covers the states: a sum of finite values is finite unless it overflows,
        // which a state near 1e308 may as well count as. A finite double can still overflow
        // the float it is handed on as, and the next stage would take that as silence.
        if (! (std::isfinite (n1 + n2) && std::isfinite (output)))
        {
            reset();
            return 0.0f;
        }

        s1 = std::abs (n1) < denormalFloor ? 0.0 : n1;
        s2 = std::abs (n2) < denormalFloor ? 0.0 : n2;
        return output;
    }

    void reset() noexcept { s1 = s2 = 0.0; }

    static constexpr double denormalFloor = 1.0e-30;
};

} // namespace ORVANE::DSP
