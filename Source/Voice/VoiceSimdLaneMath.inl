// The lane forms of the scalar helpers in VoiceMath.h, with the same results, written once
// against the lane types of the namespace that includes this file (Vec, IntV, MaskV and
// their operations). Included by VoiceSimd.h (four lanes) and VoiceSimdWide.h (eight).

inline Vec clampTo (Vec x, float low, float high) noexcept
{
    return minOf (maxOf (x, broadcast (low)), broadcast (high));
}

/** floor (x), exact for |x| below 2^23; larger magnitudes (and NaN) give 0. */
inline Vec floorOf (Vec x) noexcept
{
    const Vec limit = broadcast (8388608.0f);
    const Vec safe = select ((x < limit) & (x > -limit), x, broadcast (0.0f));
    const Vec truncated = toFloat (truncateToInt (safe));
    return truncated - select (truncated > safe, broadcast (1.0f), broadcast (0.0f));
}

inline Vec fractionOf (Vec x) noexcept { return x - floorOf (x); }

/** floor (x) for lanes known to lie within the int range (no NaN). */
inline Vec floorInRange (Vec x) noexcept
{
    const Vec truncated = toFloat (truncateToInt (x));
    return truncated - select (truncated > x, broadcast (1.0f), broadcast (0.0f));
}

/** A unison phase advanced by an increment: the new phase in 0..1 (a phase running below 0
    is brought back into the cycle too, which changes no read), and whether it completed a
    cycle upwards. Both must be finite with a sum within the int range.
*/
inline Vec advancePhase (Vec phase, Vec increment, MaskV& cycled) noexcept
{
    const Vec next = phase + increment;
    cycled = next >= broadcast (1.0f);
    return next - floorInRange (next);
}

inline Vec readPhaseOf (Vec phase, Vec offset) noexcept
{
    return clampTo (fractionOf (phase + offset), 0.0f, 1.0f);
}

/** sin (2 pi p) for p in 0..1. */
inline Vec sinCycle (Vec p) noexcept
{
    const Vec half = broadcast (0.5f), quarter = broadcast (0.25f);
    Vec x = select (p >= half, p - broadcast (1.0f), p);
    x = select (x > quarter, half - x, x);
    x = select (x < -quarter, -half - x, x);
    const Vec z = x * broadcast (6.283185307179586f);
    const Vec z2 = z * z;
    return z * (broadcast (1.0f) + z2 * (broadcast (-1.6666666666666666e-1f)
                 + z2 * (broadcast (8.3333333333333333e-3f)
                 + z2 * (broadcast (-1.9841269841269841e-4f)
                 + z2 * (broadcast (2.7557319223985893e-6f)
                 + z2 * broadcast (-2.5052108385441720e-8f))))));
}

/** 2^x, x limited to -125..125 (NaN counts as 0). */
inline Vec exp2Of (Vec x) noexcept
{
    x = select (x >= broadcast (-125.0f), x, select (x < broadcast (-125.0f), broadcast (-125.0f), broadcast (0.0f)));
    x = minOf (x, broadcast (125.0f));
    const Vec shifted = x + broadcast (0.5f);
    const Vec truncated = toFloat (truncateToInt (shifted));
    const Vec whole = truncated - select (truncated > shifted, broadcast (1.0f), broadcast (0.0f));
    const Vec r = x - whole;
    const Vec p = broadcast (1.0f)
                     + r * (broadcast (0.6931471880262287f)
                     + r * (broadcast (0.24022107485308208f)
                     + r * (broadcast (0.05550357114219461f)
                     + r * (broadcast (0.009676031918326564f)
                     + r * broadcast (0.0013390863364533504f)))));
    return p * powerOfTwo (truncateToInt (whole));
}

/** log2 (x) for positive normal x. */
inline Vec log2Of (Vec x) noexcept
{
    IntV exponent;
    Vec m;
    splitExponent (x, exponent, m);
    const MaskV high = m > broadcast (1.41421356f);
    m = select (high, m * broadcast (0.5f), m);
    const Vec e = toFloat (exponent) + select (high, broadcast (1.0f), broadcast (0.0f));
    const Vec z = (m - broadcast (1.0f)) / (m + broadcast (1.0f));
    const Vec z2 = z * z;
    const Vec series = z * (broadcast (2.0f) + z2 * (broadcast (0.6666666666666666f)
                          + z2 * (broadcast (0.4f) + z2 * broadcast (0.2857142857142857f))));
    return e + series * broadcast (1.4426950408889634f);
}

/** 1 / x for normal positive x, to a relative 2^-21: the rough reciprocal refined by one
    Newton step, all on pipelined units where a division holds the divider for several cycles.
*/
inline Vec reciprocalNear (Vec x) noexcept
{
    const Vec r = roughReciprocal (x);
    return r * (broadcast (2.0f) - x * r);
}

/** 2^(cents / 1200) for the few cents of analog drift (at most 26): with y = cents ln 2 / 1200
    below 0.016, the cubic of e^y is exact to 1e-8.
*/
inline Vec centsRatioNear (Vec cents) noexcept
{
    const Vec y = cents * broadcast (0.69314718f / 1200.0f);
    return broadcast (1.0f) + y * (broadcast (1.0f) + y * (broadcast (0.5f) + y * broadcast (1.0f / 6.0f)));
}

/** c0 + c1 y + c2 y^2, for the small y (a natural log) of a pitch move within one stretch of
    drift: the series of p e^y as (p, p, p / 2), or of a e^-y - d as (a - d, -a, a / 2). While
    |y| <= 2.4e-3 (4 cents) the terms dropped stay below 2.3e-9 of p or a.
*/
inline Vec expSeriesNear (Vec y, Vec c0, Vec c1, Vec c2) noexcept
{
    return mulAdd (mulAdd (y, c2, c1), y, c0);
}

/** G neighbouring groups of lanes' xorshift32 streams stepped side by side, with the shared
    scalar stream alongside when there is one, so that their recursions overlap.
*/
template <int G, bool Shared>
inline void drawXorshiftGroups (uint32_t* rng, float* rows, int rowStride, int steps,
                                uint32_t* shared, float* sharedDraws) noexcept
{
    // (s >> 8) 2^-23 - 1 without the shift: with the top bit flipped and the low byte cleared,
    // s read as a signed integer is (s >> 8) 2^8 - 2^31, which 2^-31 scales to the same exact
    // value. Shifts share one port here, so one fewer per draw is worth having.
    const IntV flip = broadcastInt (std::numeric_limits<int>::min()), highBits = broadcastInt (~0xFF);
    const Vec scale = broadcast (1.0f / 2147483648.0f);
    IntV s[(size_t) (G > 0 ? G : 1)];
    uint32_t t = Shared ? *shared : 0u;

    for (int g = 0; g < G; ++g)
        s[g] = loadInt (reinterpret_cast<const int*> (rng + g * width));

    for (int k = 0; k < steps; ++k)
    {
        if constexpr (Shared)
        {
            t ^= t << 13;
            t ^= t >> 17;
            t ^= t << 5;
            sharedDraws[k] = (float) (t >> 8) * (2.0f / 16777216.0f) - 1.0f;
        }

        for (int g = 0; g < G; ++g)
        {
            s[g] = s[g] ^ shiftLeft<13> (s[g]);
            s[g] = s[g] ^ shiftRight<17> (s[g]);
            s[g] = s[g] ^ shiftLeft<5> (s[g]);
            store (rows + (size_t) k * (size_t) rowStride + (size_t) (g * width), toFloat ((s[g] ^ flip) & highBits) * scale);
        }
    }

    for (int g = 0; g < G; ++g)
        store (reinterpret_cast<int*> (rng + g * width), s[g]);

    if constexpr (Shared)
        *shared = t;
}

/** Steps each lane's xorshift32 stream (rng[0 .. lanes), lanes a multiple of the width) `steps`
    times, writing draw k of lane c, (s >> 8) 2^-24 2 - 1 in -1..1, to rows[k rowStride + c],
    and the shared stream as many times, writing its draws to sharedDraws[0 .. steps). Rows
    and streams are aligned to the width.
*/
inline void drawXorshiftRows (uint32_t* rng, float* rows, int rowStride, int steps, int lanes,
                              uint32_t& shared, float* sharedDraws) noexcept
{
    int c = 0;

    if (lanes >= 2 * width)
        drawXorshiftGroups<2, true> (rng, rows, rowStride, steps, &shared, sharedDraws), c = 2 * width;
    else if (lanes >= width)
        drawXorshiftGroups<1, true> (rng, rows, rowStride, steps, &shared, sharedDraws), c = width;
    else
        drawXorshiftGroups<0, true> (rng, rows, rowStride, steps, &shared, sharedDraws);

    for (; c + 2 * width <= lanes; c += 2 * width)
        drawXorshiftGroups<2, false> (rng + c, rows + c, rowStride, steps, nullptr, nullptr);

    for (; c < lanes; c += width)
        drawXorshiftGroups<1, false> (rng + c, rows + c, rowStride, steps, nullptr, nullptr);
}
