#pragma once

#include <juce_core/juce_core.h>

/*  JSON text as this program writes and reads it.

    JUCE 7's writer escapes every non-ASCII character, writes U+0007 as the non-standard "\a"
    and prints doubles with up to 20 digits. toSingleLineText writes the form this program's
    files use: raw UTF-8, only the escapes JSON defines, one blank after every colon and
    comma, numbers with at most 15 significant digits.

    Files and downloads are outside input, and JUCE's parser recurses once per nesting level
    and accumulates integer literals without an overflow check; parseBounded refuses such text,
    and any text longer than a bound, before parsing it. All of these are pure and run on any
    thread.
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

/** Longer texts than this (in characters) are refused unless a caller allows more. */
static constexpr int defaultMaxLength = 1 << 20;

/** Why parseBounded refuses a text without parsing it, or none. */
enum class Refusal
{
    none,
    tooLong,
    nestedTooDeeply,
    integerTooLong,
    emptyMemberName
};

/** Scans the text the way the parser reads it, without parsing it. */
Refusal checkBounds (const juce::String& text, int maxNesting, int maxLength = defaultMaxLength);

/** The parsed value, or a void var when the text is not JSON, is longer than maxLength
    characters, nests deeper than maxNesting arrays and objects, holds an integer literal
    longer than maxIntegerDigits or an empty member name. The reason for a refusal goes to
    whyRefused when given (none for a text that was parsed, even when it is not JSON).
*/
juce::var parseBounded (const juce::String& text, int maxNesting, Refusal* whyRefused = nullptr,
                        int maxLength = defaultMaxLength);

/** A short English description of a refusal, for messages that name what was refused. */
juce::String describe (Refusal refusal);

/** A number read from a parsed value, never undefined: void, text, NaN and values of other
    kinds give the fallback; infinities and huge values are clamped to minimum..maximum.
*/
double toClampedNumber (const juce::var& value, double minimum, double maximum, double fallback) noexcept;

} // namespace orvane::json
