/*
 * Turns JSON values of several kinds into 64-bit integers: jsonPropertyToInt64 picks the reading
 * by the value's type, and both helpers answer 0 for a number that does not fit.
 */
#include "JsonIntegerReader.h"

#include <cmath>
#include <limits>

namespace orvane::online
{
namespace
{
juce::int64 truncateToInt64 (double value) noexcept
{
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;

    // Tested before the cast, which is undefined for a double outside the target range.
    if (! std::isfinite (value) || value >= limit || value < -limit)
        return 0;

    return (juce::int64) std::trunc (value);
}
} // namespace

juce::int64 parseDecimalInt64 (juce::StringRef text) noexcept
{
    auto p = text.text;

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    // Accumulated as a negative number, whose range reaches the most negative int64.
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;

    for (; p.isDigit(); ++p)
    {
        const auto digit = (juce::int64) (*p - '0');

        // Looks one step ahead: at -922337203685477580 the digit 8 still fits and gives the lowest
        // value, while 9 returns 0.
        if (value < (lowest + digit) / 10)
            return 0;

        value = value * 10 - digit;
    }

    if (negative)
        return value;

    // The lowest value has no positive counterpart, so "9223372036854775808" without a minus gives
    // 0.
    return value == lowest ? 0 : -value;
}

juce::int64 jsonPropertyToInt64 (const juce::var& object, const juce::Identifier& property)
{
    const auto value = object.getProperty (property, juce::var());

    if (value.isInt() || value.isInt64())
        return (juce::int64) value;

    if (value.isDouble())
        return truncateToInt64 ((double) value);

    if (value.isString())
        return parseDecimalInt64 (value.toString().trim());

    return 0;
}

} // namespace orvane::online
