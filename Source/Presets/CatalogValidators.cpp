/*
 * Judges text and parsed JSON values that come from the network, answering yes or no, or with a
 * neutral value from the field readers. The character tests feed isRun, which bounds the length
 * and looks at each character; the identifier, slug and version rules are built on it, while
 * digests and URLs go to the platform layer. Versions and timestamps are taken apart by position
 * and refused at the first part that does not fit. No state is kept, so the order of calls does
 * not matter.
 */
#include "CatalogValidators.h"

#include "Platform/FileAccess.h"
#include "Platform/SecureUrlPolicy.h"

#include <cstring>
#include <limits>

namespace orvane::store
{

namespace
{
    bool isLowerAlnum (juce::juce_wchar c) noexcept { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
    bool isAsciiAlnum (juce::juce_wchar c) noexcept { return isLowerAlnum (c) || (c >= 'A' && c <= 'Z'); }

    template <typename Allowed>
    bool isRun (const juce::String& text, int maxLength, Allowed allowed)
    {
        const auto length = text.length();

        if (length < 1 || length > maxLength)
            return false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (! allowed (p.getAndAdvance()))
                return false;

        return true;
    }

    /** 1..9 digits, no leading zero unless "0". */
    bool isNumericIdentifier (const juce::String& part)
    {
        // Nine digits at most keep the number within an int. "0" and "10" pass, "07" fails for its
        // leading zero.
        return isRun (part, 9, isDigit) && (part == "0" || ! part.startsWithChar ('0'));
    }

    /** Dot-separated parts of 0-9, A-Z, a-z and "-", none empty; all-digit parts numeric when
        the numeric rule applies.
    */
    bool isDottedIdentifierList (const juce::String& text, bool numericRule)
    {
        // An empty text splits into no parts, so the loop below would accept it and "1.0.0-" would
        // pass as a version.
        if (text.isEmpty())
            return false;

        const auto parts = juce::StringArray::fromTokens (text, ".", {});

        for (const auto& part : parts)
        {
            // The length is left open because the version as a whole is already capped; isRun
            // still refuses the empty part in "a..b".
            if (! isRun (part, std::numeric_limits<int>::max(), [] (auto c) { return isAsciiAlnum (c) || c == '-'; }))
                return false;

            if (numericRule && part.containsOnly ("0123456789") && ! isNumericIdentifier (part))
                return false;
        }

        return true;
    }

} // namespace

//==============================================================================
bool isValidCatalogIdentifier (const juce::String& text, int maxLength)
{
    return isRun (text, maxLength, [] (auto c) { return isLowerAlnum (c) || c == '.' || c == '_' || c == '-'; })
        && ! text.startsWithChar ('.') && ! text.startsWithChar ('_') && ! text.startsWithChar ('-');
}

bool isValidPresetPackProductId (const juce::String& text)
{
    const juce::String prefix { presetPackProductPrefix };
    // The prefix has 15 characters, so an id has at most 111. The bare prefix leaves an empty
    // rest, which isRun refuses.
    return text.startsWith (prefix) && text.length() <= prefix.length() + 96
        && isValidCatalogIdentifier (text.substring (prefix.length()), 96);
}

bool isValidCatalogSlug (const juce::String& text)
{
    return isRun (text, 200, [] (auto c) { return isLowerAlnum (c) || c == '-'; }) && ! text.startsWithChar ('-');
}

bool isSha256Hex (const juce::String& text)
{
    return platform::isSha256HexText (text);
}

bool isValidSemanticVersion (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 64)
        return false;

    auto version = text;

    // The build part is cut off before the dash is looked for, since it may contain dashes itself:
    // in "1.0.0+a-b" nothing is a pre-release. "1.2.3-rc.1+05" gives build "05", pre-release
    // "rc.1" and core "1.2.3"; "05" passes only because the numeric rule is off for builds.
    if (const auto plus = text.indexOfChar ('+'); plus >= 0)
    {
        const auto build = text.substring (plus + 1);

        if (build.containsChar ('+') || ! isDottedIdentifierList (build, false))
            return false;

        version = text.substring (0, plus);
    }

    auto core = version;

    if (const auto dash = version.indexOfChar ('-'); dash >= 0)
    {
        if (! isDottedIdentifierList (version.substring (dash + 1), true))
            return false;

        core = version.substring (0, dash);
    }

    const auto parts = juce::StringArray::fromTokens (core, ".", {});
    // "1.2" has two parts and "1.2.3." has four, the last one empty, so both fail on the count.
    return parts.size() == 3 && isNumericIdentifier (parts[0]) && isNumericIdentifier (parts[1]) && isNumericIdentifier (parts[2]);
}

bool isValidIso8601UtcTimestamp (const juce::String& text)
{
    // Every allowed character is ASCII, so the form has exactly 20 bytes.
    const auto* t = text.toRawUTF8();

    if (std::strlen (t) != 20)
        return false;

    for (int i = 0; i < 20; ++i)
    {
        const auto c = t[i];
        // Zero marks a place that must hold a digit; the other six places have one fixed character
        // each.
        const auto expected = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : i == 19 ? 'Z' : 0;

        if (expected != 0 ? c != expected : ! isDigit (c))
            return false;
    }

    // Out-of-range fields are refused rather than carried into the next unit.
    const auto field = [t] (int start, int length)
    {
        int value = 0;

        for (int i = start; i < start + length; ++i)
            value = value * 10 + (t[i] - '0');

        return value;
    };

    const int year = field (0, 4), month = field (5, 2), day = field (8, 2);
    const int hour = field (11, 2), minute = field (14, 2), second = field (17, 2);

    // The month has to be in range before it indexes daysInMonth below. A leap second (":60") is
    // refused.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return false;

    // 2000-02-29 passes, 2100-02-29 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int daysInMonth[] = { 31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

    if (day > daysInMonth[month - 1])
        return false;

    // After the epoch: fixed-width UTC timestamps order as their text does.
    return std::memcmp (t, "1970-01-01T00:00:00Z", 20) > 0;
}

bool isApprovedPurchaseUrl (const juce::String& url)
{
    return isFirstPartySecureUrl (url);
}

bool isFirstPartySecureUrl (const juce::String& url)
{
    return platform::isFirstPartyHttpsUrl (url, siteDomain);
}

//==============================================================================
juce::String readStringField (const juce::var& object, const juce::Identifier& key)
{
    // A missing member reads as a void value and ends up empty as well, so a caller cannot tell it
    // from "".
    if (auto* o = object.getDynamicObject())
        if (const auto& value = o->getProperty (key); value.isString())
            return value.toString();

    return {};
}

juce::int64 readIntegerField (const juce::var& object, const juce::Identifier& key)
{
    // A number written as 3.0 is parsed as a double and gives -1, the same answer as a missing
    // member or a stored -1.
    if (auto* o = object.getDynamicObject())
        if (const auto& value = o->getProperty (key); value.isInt() || value.isInt64())
            return (juce::int64) value;

    return -1;
}

std::set<juce::String> collectObjectKeys (const juce::var& value)
{
    std::set<juce::String> keys;

    if (auto* o = value.getDynamicObject())
        for (const auto& member : o->getProperties())
            keys.insert (member.name.toString());

    return keys;
}

bool hasOnlyKeys (const juce::var& value, const std::set<juce::String>& allowed)
{
    // A value that is not an object has no member names and therefore passes; its type is a
    // separate question.
    for (const auto& key : collectObjectKeys (value))
        if (allowed.count (key) == 0)
            return false;

    return true;
}

//==============================================================================
juce::String toTrimmedLowercase (const juce::String& text)
{
    const auto isBlank = [] (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    auto start = text.getCharPointer();
    auto end = start.findTerminatingNull();

    while (start != end && isBlank (*start))
        ++start;

    // Testing against start first keeps an all-blank text from being read before its beginning.
    while (end != start && isBlank (*(end - 1)))
        --end;

    juce::String out;

    for (auto p = start; p != end;)
    {
        const auto c = p.getAndAdvance();
        out << juce::String::charToString (c >= 'A' && c <= 'Z' ? (juce::juce_wchar) (c + ('a' - 'A')) : c);
    }

    return out;
}

int getCurrencyMinorUnitDigits (const juce::String& currencyCode)
{
    // " JPY " becomes "jpy" and gives 0. An unknown or empty code gets 2.
    const auto code = toTrimmedLowercase (currencyCode);

    if (code == "jpy" || code == "krw")
        return 0;

    if (code == "bhd" || code == "kwd")
        return 3;

    return 2;
}

} // namespace orvane::store
