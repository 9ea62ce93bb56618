#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/*  Texts that once crashed or fooled the JSON readers, for the readers' own tests. */
namespace orvane::test
{

/** A '-' before a quote hid every bracket after it from the old nesting scanners, and JUCE's
    parser then recursed once per bracket until the stack ran out.
*/
inline juce::String jsonNestingBypass (int levels = 100000)
{
    return "[-\",\n" + juce::String::repeatedString ("[", levels) + "\"]";
}

/** One hostile variant of a document, as raw bytes (it may hold a NUL). */
struct HostileJsonDocument
{
    std::string what;
    std::string bytes;
};

/** Variants of a valid JSON object text that a bounded reader must refuse, each without a
    crash and in bounded stack: nesting one past 32 and 200,000 deep, and, made from the text
    by editing its integer member (the exact text `"name": digits` in it), an integer of 20
    digits, a leading zero, a fraction, a 400-digit exponent; the text cut short; a NUL byte
    and an escaped NUL inside a string (the text must hold `stringMember`, e.g. `"a": "`).
*/
inline std::vector<HostileJsonDocument> hostileJsonDocuments (const std::string& valid, const std::string& integerMember,
                                                              const std::string& stringMember)
{
    const auto edited = [&valid] (const std::string& from, const std::string& to)
    {
        const auto at = valid.find (from);
        return at == std::string::npos ? std::string ("(missing member)") : std::string (valid).replace (at, from.size(), to);
    };

    const auto name = integerMember.substr (0, integerMember.find (':') + 1) + " ";
    const auto nested = [] (int levels) { return std::string ((size_t) levels, '[') + std::string ((size_t) levels, ']'); };

    return {
        { "nesting 33", "{\"x\": " + nested (32) + "}" },
        { "nesting 200,000", "{\"x\": " + nested (200000) + "}" },
        { "nesting 200,000, never closed", std::string (200000, '[') },
        { "an integer of 20 digits", edited (integerMember, name + "18446744073709551617") },
        { "a leading zero", edited (integerMember, name + "01") },
        { "a fraction for an integer", edited (integerMember, name + "1.0") },
        { "a 400-digit exponent", edited (integerMember, name + "1e" + std::string (399, '0') + "1") },
        { "a truncated document", valid.substr (0, valid.size() - 2) },
        { "a NUL inside a string", edited (stringMember, stringMember + std::string (1, '\0')) },
        { "an escaped NUL inside a string", edited (stringMember, stringMember + "\\u0000") },
    };
}

} // namespace orvane::test
