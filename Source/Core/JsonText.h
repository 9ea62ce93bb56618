#pragma once

#include <juce_core/juce_core.h>

/*  JSON text as this program writes and reads it.

    JUCE 7's writer escapes every non-ASCII character, writes U+0007 as the non-standard "\a"
    and prints doubles with up to 20 digits. toSingleLineText writes the form this program's
    files use: raw UTF-8, only the escapes JSON defines, one blank after every colon and
    comma, numbers with at most 15 significant digits.

    Files, downloads and host states are outside input: parseBounded reads them within set
    bounds and refuses, never crashes on, anything else. JUCE's own parser recurses without a
    limit and reads past a '-' unchecked, so it is never given outside text. All of these are
    pure and run on any thread.
*/
namespace orvane::json
{

/** `{"a": 1, "b": [true, "x"], "c": 0.5}`: object members in insertion order, doubles always
    with a fraction or exponent ("3.0"), doubles of magnitude below 1e-308 (which the reader
    takes as zero) as a zero of their sign, non-finite doubles and void as null.
*/
juce::String toSingleLineText (const juce::var& value);

/** The same values and escapes as toSingleLineText, one member or element a line: CR LF line
    ends, two blanks of indent per level, empty arrays and objects as [] and {}. Texts that are
    compared (the Forge's) are written in this form, so equal values give equal texts.
*/
juce::String toMultiLineText (const juce::var& value);

/** True for a JSON object (JUCE's var::isObject is true for arrays as well). */
inline bool isObject (const juce::var& value) noexcept
{
    return value.getDynamicObject() != nullptr;
}

/** Longer texts than this (in characters) are refused unless a caller allows more. */
static constexpr int defaultMaxLength = 1 << 20;

/** Longer number literals than this (in characters, sign and exponent included) are refused. */
static constexpr int maxNumberLength = 64;

/** No caller may allow deeper nesting than this: the parser descends once per level. */
static constexpr int maxNestingAllowed = 256;

/** Why parseBounded gave no value. */
enum class Refusal
{
    none,
    tooLong,
    nestedTooDeeply,
    numberTooLarge,
    emptyMemberName,
    duplicateMemberName,
    notJson
};

/** What parseBounded accepts. */
struct Bounds
{
    int maxNesting = 32;
    int maxLength = defaultMaxLength;
    bool duplicateNamesRefused = false;
};

/** The parsed value, or a void var when the text is refused. The text must be one JSON object
    or array (RFC 8259, plus the "\a" escape JUCE's writer has always written) with nothing but
    white space around it, at most bounds.maxLength characters long and nested at most
    bounds.maxNesting (itself capped at maxNestingAllowed) arrays and objects deep. Integers
    must fit 64 bits and number literals maxNumberLength characters; member names must not be
    empty, nor repeated in one object when bounds.duplicateNamesRefused (otherwise the last one
    wins). Escaped surrogate pairs are joined; a lone surrogate, a NUL, a raw control
    character or invalid UTF-8 in a string refuse the text.

    Values come out as JUCE's own parser gives them: an integer of magnitude below 2^31 as
    int, a larger one as int64, a number with a fraction or an exponent as double, null as
    void, member order kept. An empty or all-blank text gives a void var and no refusal. The
    reason goes to whyRefused when given. Pure, runs on any thread, and its stack depth is
    bounded by the nesting limit whatever the text.
*/
juce::var parseBounded (const juce::String& text, const Bounds& bounds, Refusal* whyRefused = nullptr);

/** parseBounded with the given nesting and length limits, duplicate member names allowed. */
juce::var parseBounded (const juce::String& text, int maxNesting, Refusal* whyRefused = nullptr,
                        int maxLength = defaultMaxLength);

/** A short English description of a refusal, for messages that name what was refused. */
juce::String describe (Refusal refusal);

/** A number read from a parsed value, never undefined: void, text, NaN and values of other
    kinds give the fallback; infinities and huge values are clamped to minimum..maximum.
*/
double toClampedNumber (const juce::var& value, double minimum, double maximum, double fallback) noexcept;

} // namespace orvane::json
