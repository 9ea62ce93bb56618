#include "IntentParameterRule.h"

#include <cmath>

namespace orvane::intent
{

namespace
{
/** Rounds to the nearest integer with ties to even, whatever the thread's rounding mode. */
float roundHalfToEven (float value) noexcept
{
    const auto lower = std::floor (value);
    const auto fraction = value - lower;

    if (fraction < 0.5f)
        return lower;

    if (fraction > 0.5f)
        return lower + 1.0f;

    return std::fmod (lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}
} // namespace

float IntentParameterRule::constrain (float value) const noexcept
{
    // A NaN would pass every comparison below and end up stored in a patch.
    if (std::isnan (value))
        value = minimum;

    if (isBoolean)
        value = value >= 0.5f ? 1.0f : 0.0f;

    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;

    if (isInteger && std::isfinite (value))
        value = roundHalfToEven (value);

    return value;
}

} // namespace orvane::intent
