#pragma once

#include <juce_core/juce_core.h>

namespace orvane::online
{

/** Reads one property of a parsed JSON object as a signed 64-bit integer.

    Integers are returned as they are; finite floating-point numbers are cut toward zero when
    they fit the 64-bit range; strings are trimmed and read as an optional sign followed by
    decimal digits up to the first other character ("42abc" gives 42, "12.5" gives 12). A digit
    string beyond the 64-bit range, a non-finite or out-of-range number, a missing property,
    a value that is not an object, and every other kind of value (void, booleans, objects,
    arrays) give 0. Never fails, keeps no state; safe on any thread.
*/
juce::int64 jsonPropertyToInt64 (const juce::var& object, const juce::Identifier& property);

/** The decimal reading used for strings: leading white space, one optional sign, then digits
    up to the first other character. No digits, or a value outside the 64-bit range, gives 0.
*/
juce::int64 parseDecimalInt64 (juce::StringRef text) noexcept;

} // namespace orvane::online
