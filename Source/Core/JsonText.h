#pragma once

#include <juce_core/juce_core.h>

/*  JSON text as this program writes and reads it.

    JUCE 7's writer escapes every non-ASCII character, writes U+0007 as the non-standard "\a"
    and prints doubles with up to 20 digits. toSingleLineText writes the form this program's
    files use: raw UTF-8, only the escapes JSON defines, one blank after every colon and
    comma, numbers with at most 15 significant digits.

    Files and downloads are outside input, and JUCE's parser recurses once per nesting level
    and accumulates integer literals without an overflow check; parseBounded refuses such text
    before parsing it. Both are pure and run on any thread.
*/
namespace orvane::json
{

/** `{"a": 1, "b": [true, "x"], "c": 0.5}`: object members in insertion order, doubles always
    with a fraction or exponent ("3.0"), non-finite doubles and void as null.
*/
juce::String toSingleLineText (const juce::var& value);

/** True for a JSON object (JUCE's var::isObject is true for arrays as well). */
inline bool isObject (const juce::var& value) noexcept
{
    return value.getDynamicObject() != nullptr;
}

/** Integer literals longer than this overflow the parser's 64-bit accumulator. */
static constexpr int maxIntegerDigits = 18;

/** The parsed value, or a void var when the text is not JSON, nests deeper than maxNesting
    arrays and objects, holds an integer literal longer than maxIntegerDigits or an empty
    member name.
*/
juce::var parseBounded (const juce::String& text, int maxNesting);

} // namespace orvane::json
