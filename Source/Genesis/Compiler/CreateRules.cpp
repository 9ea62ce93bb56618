/*
 * Pure arithmetic for cutoff starting points: a variant offset added to a brightness-scaled base,
 * and a bisection that repeatedly applies the cutoff modulation law to find the highest base with
 * enough swing.
 */
#include "CreateRules.h"

#include "Parameters/ModulationDepth.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr float equalityTolerance = 0.000001f;
constexpr float lowestCutoffHz = 20.0f;
constexpr float highestCutoffHz = 20000.0f;
constexpr int headroomBisectionSteps = 48;

float pickByVariant (int variant, float o0, float o1, float o2, float o3) noexcept
{
    // C++ remainder keeps the sign, so without this guard -4 % 4 would be 0 and pick o0 instead of
    // o3.
    if (variant < 0)
        return o3;

    switch (variant % 4)
    {
        case 0: return o0;
        case 1: return o1;
        case 2: return o2;
        default: return o3;
    }
}
} // namespace

float variantOffset (float base, int variant, float o0, float o1, float o2, float o3) noexcept
{
    return base + pickByVariant (variant, o0, o1, o2, o3);
}

float brightnessCutoffHz (float brightness, int variant, bool bright) noexcept
{
    const auto b = std::clamp (brightness, 0.0f, 1.0f);
    const auto base = bright ? 520.0f + 6200.0f * b : 180.0f + 4800.0f * b;
    return variantOffset (base, variant, 120.0f, -320.0f, 700.0f, 420.0f);
}

float maxCutoffForSemitoneSwing (float depth, float semitones) noexcept
{
    const auto d = std::min (depth, 1.0f);
    if (depth < 0.0f || d <= equalityTolerance)
        return lowestCutoffHz;

    const auto swingCounts = [d, semitones] (double baseHz)
    {
        const auto moved = (double) applyCutoffModulation ((float) baseHz, d);
        const auto move = std::abs (12.0 * std::log2 (std::max (20.0, moved) / std::max (20.0, baseHz)));
        // The tolerance keeps a swing that equals the request from being lost to rounding.
        return move + equalityTolerance >= semitones;
    };

    if (! swingCounts (lowestCutoffHz))
        return lowestCutoffHz;

    if (swingCounts (highestCutoffHz))
        return highestCutoffHz;

    // From here low satisfies swingCounts and high does not, and each halving keeps that true.
    // This relies on the swing shrinking as the base nears the top; returning low gives the side
    // that still meets the request.
    double low = lowestCutoffHz, high = highestCutoffHz;
    for (int step = 0; step < headroomBisectionSteps; ++step)
    {
        const auto mid = (low + high) / 2.0;
        (swingCounts (mid) ? low : high) = mid;
    }
    return (float) low;
}

} // namespace orvane::intent
