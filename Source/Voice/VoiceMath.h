#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/*  Small branch-free helpers for the per-sample loops of the voice's sources. Every one is
    written with selects instead of branches so that loops over unison copies vectorise; they
    are exact where the comment says so and otherwise accurate to about one part in 10^7.
*/
namespace voicemath
{
/** Largest float magnitude the integer-based helpers accept; beyond it a float has no
    fractional part anyway.
*/
inline constexpr float integralLimit = 8388608.0f;   // 2^23

inline float clampTo (float x, float low, float high) noexcept
{
    x = x > low ? x : low;
    return x < high ? x : high;
}

/** floor (x), exact for |x| below 2^23; larger magnitudes (and NaN) are returned as 0. */
inline float floorOf (float x) noexcept
{
    const float safe = (x < integralLimit && x > -integralLimit) ? x : 0.0f;
    const float truncated = (float) (int) safe;
    return truncated > safe ? truncated - 1.0f : truncated;
}

/** x - floor (x): 0..1 (1 itself can come out of rounding a tiny negative x). */
inline float fractionOf (float x) noexcept
{
    return x - floorOf (x);
}

/** A phase offset (cycles) made safe to add to a phase: non-finite counts as 0, and beyond
    2^22 cycles (where a float holds no fraction anyway) only its fractional part is kept.
    Within that range the offset is left as it is, so sums round exactly as the plain sums.
*/
inline float boundedOffset (float offset) noexcept
{
    if (! (offset - offset == 0.0f))
        return 0.0f;

    return (offset < 4194304.0f && offset > -4194304.0f) ? offset : offset - std::floor (offset);
}

/** A stack frequency the per-copy loops can take: finite, within +-10^8 Hz (else 0), so that
    every phase increment stays far inside the int range.
*/
inline float boundedFrequency (float frequency) noexcept
{
    return (frequency < 1.0e8f && frequency > -1.0e8f) ? frequency : 0.0f;
}

/** The read phase of phase + offset: its fractional part, held to 0..1 even for a phase
    that ran out of range.
*/
inline float readPhaseOf (float phase, float offset) noexcept
{
    return clampTo (fractionOf (phase + offset), 0.0f, 1.0f);
}

/** sin (2 pi p) for p in 0..1, folded to a quarter cycle and evaluated with an odd
    polynomial; absolute error below 1e-7.
*/
inline float sinCycle (float p) noexcept
{
    float x = p >= 0.5f ? p - 1.0f : p;           // -0.5..0.5
    x = x > 0.25f ? 0.5f - x : x;
    x = x < -0.25f ? -0.5f - x : x;               // -0.25..0.25
    const float z = x * 6.283185307179586f;
    const float z2 = z * z;
    return z * (1.0f + z2 * (-1.6666666666666666e-1f
                     + z2 * (8.3333333333333333e-3f
                     + z2 * (-1.9841269841269841e-4f
                     + z2 * (2.7557319223985893e-6f
                     + z2 * -2.5052108385441720e-8f)))));
}

/** 2^x from a fifth-order polynomial after splitting off the nearest whole power of two;
    relative error below 2e-7, exact at whole numbers. x is limited to -125..125; NaN counts as 0.
*/
inline float exp2Of (float x) noexcept
{
    x = x == x ? x : 0.0f;
    x = x > -125.0f ? x : -125.0f;
    x = x < 125.0f ? x : 125.0f;

    const float shifted = x + 0.5f;
    int whole = (int) shifted;
    whole -= (float) whole > shifted ? 1 : 0;

    // Chebyshev fit of 2^r on -0.5..0.5 with its constant term set to 1, so that whole
    // octaves (and 0 cents) come out exact.
    const float r = x - (float) whole;
    const float p = 1.0f
                    + r * (0.6931471880262287f
                    + r * (0.24022107485308208f
                    + r * (0.05550357114219461f
                    + r * (0.009676031918326564f
                    + r * 0.0013390863364533504f))));

    const uint32_t bits = (uint32_t) (whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

/** log2 (x) for a positive normal x, from the exponent and an odd series in
    z = (m - 1) / (m + 1) of the mantissa m centred on 1; absolute error below 1e-7.
*/
inline float log2Of (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    int exponent = (int) ((bits >> 23) & 0xFF) - 127;
    uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;   // m in 1..2
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const bool high = m > 1.41421356f;                             // centre m on 1: sqrt(1/2)..sqrt(2)
    m = high ? m * 0.5f : m;
    exponent += high ? 1 : 0;

    const float z = (m - 1.0f) / (m + 1.0f);
    const float z2 = z * z;
    const float series = z * (2.0f + z2 * (0.6666666666666666f + z2 * (0.4f + z2 * 0.2857142857142857f)));
    return (float) exponent + series * 1.4426950408889634f;
}

/** Whether values[1 .. n - 1] all equal values[0] (never with a NaN first). Without an early
    exit the comparisons run as one vector pass; the blocks asked about are short.
*/
inline bool isSteady (const float* values, int n) noexcept
{
    const auto first = values[0];
    int differing = 0;

    for (int i = 1; i < n; ++i)
        differing |= values[i] != first ? 1 : 0;

    return differing == 0;
}
} // namespace voicemath
