/*
 * Moves EQ band values by a bipolar depth, in a logarithmic or a linear domain.
 * applyOeqBandModulation picks a map by band code; the map passes its fixed range to
 * modulateLogarithmic or modulateLinear, which normalise the value, call applyBipolarModulation
 * and convert back. A depth with no effect takes a short way that only clamps.
 */
#include "ModulationMapping.h"

#include <cmath>

namespace
{
/** NaN-safe clamp: NaN lands on the lower bound. */
float clampTo (float v, float low, float high) noexcept
{
    return v > low ? (v < high ? v : high) : low;
}

/** The value clamped into lo..hi; any non-finite value gives lo. */
float clampIntoRange (float v, float lo, float hi) noexcept
{
    return std::isfinite (v) ? clampTo (v, lo, hi) : lo;
}

bool isUsableRange (float lo, float hi) noexcept
{
    // A lower bound above 0 keeps the ratio and its logarithm defined, and lo < hi keeps ln (hi /
    // lo) from being the zero divisor.
    return std::isfinite (lo) && std::isfinite (hi) && lo > 0.0f && lo < hi;
}

/** The depth limited to -1..1, or nothing to do (not finite, or 0). */
bool takeDepth (float depth, float& limited) noexcept
{
    // limited is left unwritten here, so callers initialise it and must not use it when the result
    // is false.
    if (! std::isfinite (depth))
        return false;

    limited = clampTo (depth, -1.0f, 1.0f);
    return limited != 0.0f;
}

float modulateLogarithmic (float value, float depth, float lo, float hi) noexcept
{
    float d = 0.0f;

    // Skipping the log and power round trip returns an in-range value exactly, without rounding
    // drift.
    if (! takeDepth (depth, d))
        return clampIntoRange (value, lo, hi);

    // For 20 Hz in 20..20000 at depth 0.5, the position moves from 0 to 0.5 and the result is 20 x
    // 1000^0.5, about 632 Hz.
    return normalisedLogToFrequency (applyBipolarModulation (frequencyToNormalisedLog (value, lo, hi), d), lo, hi);
}

float modulateLinear (float value, float depth, float lo, float hi) noexcept
{
    float d = 0.0f;

    if (! takeDepth (depth, d))
        return clampIntoRange (value, lo, hi);

    const float span = hi - lo;
    // An infinite value counts as not finite and so lands on lo, even when it is positive.
    const float n = std::isfinite (value) && value >= lo ? (std::fmin (value, hi) - lo) / span : 0.0f;
    const float moved = applyBipolarModulation (n, d);

    if (! std::isfinite (moved) || moved < 0.0f)
        return lo;

    // A gain of 0 dB in -24..24 sits at 0.5; depth 0.5 moves it to 0.75, and 0.75 x 48 - 24 gives
    // 12 dB.
    return std::fmin (moved, 1.0f) * span + lo;
}
} // namespace

float applyBipolarModulation (float value, float amount) noexcept
{
    const float v = std::isfinite (value) ? clampTo (value, 0.0f, 1.0f) : 0.0f;
    const float a = std::isfinite (amount) ? clampTo (amount, -1.0f, 1.0f) : 0.0f;
    return a >= 0.0f ? v + a * (1.0f - v) : v + a * v;
}

float frequencyToNormalisedLog (float hz, float lo, float hi) noexcept
{
    if (! std::isfinite (hz) || ! isUsableRange (lo, hi))
        return 0.0f;

    return std::log (clampTo (hz, lo, hi) / lo) / std::log (hi / lo);
}

float normalisedLogToFrequency (float n, float lo, float hi) noexcept
{
    if (! isUsableRange (lo, hi))
        return lo;

    const float proportion = std::isfinite (n) && n > 0.0f ? std::fmin (n, 1.0f) : 0.0f;
    return lo * std::pow (hi / lo, proportion);
}

//==============================================================================
float modulateEqFrequency (float hz, float depth) noexcept { return modulateLogarithmic (hz, depth, 20.0f, 20000.0f); }
float modulateEqQ (float q, float depth) noexcept { return modulateLogarithmic (q, depth, 0.1f, 18.0f); }
float modulateEqGain (float decibels, float depth) noexcept { return modulateLinear (decibels, depth, -24.0f, 24.0f); }

float modulateEqDynThreshold (float decibels, float depth) noexcept
{
    return modulateLinear (decibels, depth, -60.0f, 0.0f);
}

float modulateEqDynAmount (float amount, float depth) noexcept { return modulateLinear (amount, depth, -1.0f, 1.0f); }

float applyOeqBandModulation (int bandCode, float value, float depth) noexcept
{
    if (bandCode < 1 || bandCode > 30)
        return value;

    // The 30 codes form six runs of five. Code 8 gives 7 mod 5 = 2, the gain map, and code 30
    // gives 4, the dynamic amount.
    switch ((bandCode - 1) % 5)
    {
        case 0: return modulateEqFrequency (value, depth);
        case 1: return modulateEqQ (value, depth);
        case 2: return modulateEqGain (value, depth);
        case 3: return modulateEqDynThreshold (value, depth);
        default: return modulateEqDynAmount (value, depth);
    }
}
