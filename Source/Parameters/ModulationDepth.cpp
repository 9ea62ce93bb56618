/*
 * Turns a value and a bipolar depth into a new value. Each path converts the value to a 0..1
 * position, moves it with moveByDepth and converts it back, either through a parameter's own range
 * or through the fixed cutoff law. Depths are cleaned by sanitiseDepth first, and results are
 * clamped again after the conversion, so rounding cannot leave the range.
 */
#include "ModulationDepth.h"

#include <cmath>

namespace
{
constexpr float minCutoffHz = 20.0f;
constexpr float maxCutoffHz = 20000.0f;
constexpr float cutoffSpanHz = maxCutoffHz - minCutoffHz;
constexpr float cutoffLawExponent = 0.45f;

/** NaN-safe clamp: NaN lands on the lower bound. */
float clampTo (float v, float low, float high) noexcept
{
    return v > low ? (v < high ? v : high) : low;
}

float sanitiseDepth (float depth) noexcept
{
    // Tested before clamping, because clampTo alone would turn a NaN depth into -1, full downward
    // modulation.
    return std::isfinite (depth) ? clampTo (depth, -1.0f, 1.0f) : 0.0f;
}

float moveByDepth (float normalised, float depth) noexcept
{
    // From 0.5, depth 0.5 gives 0.75 and depth -0.5 gives 0.25.
    const float moved = depth >= 0.0f ? normalised + (1.0f - normalised) * depth
                                      : normalised + normalised * depth;
    return clampTo (moved, 0.0f, 1.0f);
}
} // namespace

float cutoffHzToNormalised (float hz) noexcept
{
    const float n = clampTo ((clampTo (hz, minCutoffHz, maxCutoffHz) - minCutoffHz) / cutoffSpanHz, 0.0f, 1.0f);
    return clampTo (std::pow (n, cutoffLawExponent), 0.0f, 1.0f);
}

float normalisedToCutoffHz (float normalised) noexcept
{
    const float n = clampTo (normalised, 0.0f, 1.0f);
    // Raises n to 1 / 0.45 through the logarithm, which is undefined at 0, so 0 is handled apart.
    // For n = 0.5, m is about 0.214 and the result about 4302 Hz.
    const float m = n > 0.0f ? std::exp (std::log (n) / cutoffLawExponent) : 0.0f;
    return clampTo (minCutoffHz + cutoffSpanHz * m, minCutoffHz, maxCutoffHz);
}

float applyModulationDepth (float value, float depth, const juce::NormalisableRange<float>& range) noexcept
{
    const float start = range.start;
    const float end = range.end;
    const float n = clampTo (range.convertTo0to1 (clampTo (value, start, end)), 0.0f, 1.0f);
    return clampTo (range.convertFrom0to1 (moveByDepth (n, sanitiseDepth (depth))), start, end);
}

float applyCutoffModulation (float hz, float depth) noexcept
{
    return applyCutoffModulationToNormalised (cutoffHzToNormalised (hz), depth);
}

float applyCutoffModulationToNormalised (float normalised, float depth) noexcept
{
    return normalisedToCutoffHz (moveByDepth (normalised, sanitiseDepth (depth)));
}

float shapeModulationDepth (float depth) noexcept
{
    const float d = sanitiseDepth (depth);

    if (d >= 0.98f)
        return 1.0f;

    if (d <= -0.98f)
        return -1.0f;

    if (std::abs (d) < 0.0005f)
        return 0.0f;

    return d;
}
