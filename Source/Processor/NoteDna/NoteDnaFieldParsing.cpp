/*
 * Strict readers for stored fields, plus the recorder for compile errors. readStrictInt32() takes
 * integers directly and sends text through parseStrictDecimal(), then both paths meet in one
 * 32-bit range check, so out is written only on success.
 */
#include "NoteDnaFieldParsing.h"

#include "NoteDnaCompiler.h"

#include <limits>

namespace ORVANE::NoteDNA
{
namespace
{
bool fitsInt32 (int64_t value) noexcept
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

bool parseStrictDecimal (const char* text, int64_t& result) noexcept
{
    const bool negative = *text == '-';

    if (negative)
        ++text;

    // Rejects both an empty text and a lone "-".
    if (*text == '\0')
        return false;

    // The magnitude may reach 2^63 only after a "-"; checked before each step so it never wraps.
    const uint64_t limit = negative ? (uint64_t) std::numeric_limits<int64_t>::max() + 1u
                                    : (uint64_t) std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;

    for (; *text != '\0'; ++text)
    {
        if (*text < '0' || *text > '9')
            return false;

        const auto digit = (uint64_t) (*text - '0');

        // Tests magnitude * 10 + digit against limit without computing it. With limit
        // 9223372036854775807 and magnitude 922337203685477580, a digit 7 passes, but for 8 the
        // bound drops to 922337203685477579 and the text is refused.
        if (magnitude > (limit - digit) / 10u)
            return false;

        magnitude = magnitude * 10u + digit;
    }

    // A magnitude of 2^63 has no positive int64_t form to negate, so the minimum is returned
    // directly.
    if (negative)
        result = magnitude == limit ? std::numeric_limits<int64_t>::min() : -(int64_t) magnitude;
    else
        result = (int64_t) magnitude;

    return true;
}
} // namespace

bool parseNoteDnaLockMode (const juce::String& text, bool& isAbsolute) noexcept
{
    if (text == "rel")
    {
        isAbsolute = false;
        return true;
    }

    if (text == "abs")
    {
        isAbsolute = true;
        return true;
    }

    return false;
}

bool readStrictInt32 (const juce::var& value, int32_t& out) noexcept
{
    int64_t parsed = 0;

    if (value.isInt() || value.isInt64())
        parsed = (juce::int64) value;
    else if (! value.isString() || ! parseStrictDecimal (value.toString().toRawUTF8(), parsed))
        return false;

    // Parsing in 64 bits lets 2147483648 be refused here instead of wrapping to a negative number.
    if (! fitsInt32 (parsed))
        return false;

    out = (int32_t) parsed;
    return true;
}

void setNoteDnaCompileError (CompileDiagnostics* result, const juce::String& message)
{
    if (result == nullptr)
        return;

    result->ok = false;
    result->messages.add (message);
}

} // namespace ORVANE::NoteDNA
