/*
 * Inverts the cutoff law as a share of the room left, applies the matching bipolar step, and keeps
 * every result finite.
 */
#include "ModulationMaths.h"

#include <algorithm>
#include <cmath>

float depthFromCutoffs (float baseHz, float targetHz) noexcept
{
    const auto a = cutoffHzToNormalised (baseHz);
    const auto b = cutoffHzToNormalised (targetHz);
    float depth = 0.0f;

    // From a 0.25 to b 0.625 the depth is 0.375 / 0.75 = 0.5, the share of the room above a.
    if (a <= b)
        depth = 1.0f - a <= 1.0e-6f ? 0.0f : (b - a) / (1.0f - a);
    else
        depth = a <= 1.0e-6f ? 0.0f : (b - a) / a;

    return std::isfinite (depth) ? std::clamp (depth, -1.0f, 1.0f) : 0.0f;
}

float applyShapedBipolarDepth (float value, float depth) noexcept
{
    const auto v = std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
    const auto d = shapeModulationDepth (depth);
    const auto moved = d >= 0.0f ? v + d * (1.0f - v) : v + d * v;
    return std::clamp (moved, 0.0f, 1.0f);
}

float clampReadoutValue (float value, float lo, float hi) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;

    // Not std::clamp, whose behaviour is undefined when lo is above hi.
    auto result = value < lo ? lo : std::min (value, hi);

    if (! std::isfinite (result) || std::abs (result) < 0.0005f)
        return std::isfinite (result) ? 0.0f : value;

    return result;
}
