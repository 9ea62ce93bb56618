#include "JsonText.h"

#include <charconv>
#include <cmath>

namespace orvane::json
{

namespace
{
    void writeString (juce::MemoryOutputStream& out, const juce::String& text)
    {
        out << '"';

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            switch (c)
            {
                case '"':  out << "\\\""; break;
                case '\\': out << "\\\\"; break;
                case '\b': out << "\\b"; break;
                case '\f': out << "\\f"; break;
                case '\t': out << "\\t"; break;
                case '\r': out << "\\r"; break;
                case '\n': out << "\\n"; break;

                default:
                    if (c < 0x20)
                    {
                        out << "\\u00" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
                    }
                    else
                    {
                        char utf8[8] {};
                        const auto size = juce::CharPointer_UTF8 (utf8).getBytesRequiredFor (c);
                        juce::CharPointer_UTF8 (utf8).write (c);
                        out.write (utf8, size);
                    }
                    break;
            }
        }

        out << '"';
    }

    void writeDouble (juce::MemoryOutputStream& out, double value)
    {
        if (! std::isfinite (value))
        {
            out << "null";
            return;
        }

        char text[32] {};
        const auto result = std::to_chars (text, text + sizeof (text) - 3, value, std::chars_format::general, 15);
        auto* end = result.ptr;

        // A double stays recognisable as one: 3 is written 3.0.
        if (std::find_if (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'n' || c == 'i'; }) == end)
        {
            *end++ = '.';
            *end++ = '0';
        }

        out.write (text, (size_t) (end - text));
    }

    void writeValue (juce::MemoryOutputStream& out, const juce::var& value)
    {
        if (value.isString())
        {
            writeString (out, value.toString());
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isInt() || value.isInt64())
        {
            out << juce::String (static_cast<juce::int64> (value));
        }
        else if (value.isDouble())
        {
            writeDouble (out, static_cast<double> (value));
        }
        else if (const auto* array = value.getArray())
        {
            out << '[';

            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out << ", ";

                writeValue (out, array->getReference (i));
            }

            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;

            for (const auto& property : object->getProperties())
            {
                if (! first)
                    out << ", ";

                first = false;
                writeString (out, property.name.toString());
                out << ": ";
                writeValue (out, property.value);
            }

            out << '}';
        }
        else
        {
            out << "null";
        }
    }

    /** Scans the text the way the parser will read it. */
    Refusal findRefusal (const juce::String& text, int maxNesting, int maxLength)
    {
        int depth = 0;
        int length = 0;
        int digitRun = 0;
        int stringLength = 0;
        bool inString = false;
        bool afterBackslash = false;
        bool inFractionOrExponent = false;
        bool afterEmptyString = false;
        juce::juce_wchar quote = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (++length > maxLength)
                return Refusal::tooLong;

            const auto c = *p;

            if (inString)
            {
                if (afterBackslash)
                    afterBackslash = false;
                else if (c == '\\')
                    afterBackslash = true;
                else if (c == quote)
                {
                    inString = false;
                    afterEmptyString = stringLength == 0;
                }

                ++stringLength;
                continue;
            }

            if (juce::CharacterFunctions::isWhitespace (c))
            {
                digitRun = 0;
                inFractionOrExponent = false;
                continue;
            }

            // The parser turns member names into identifiers, which cannot be empty.
            if (c == ':' && afterEmptyString)
                return Refusal::emptyMemberName;

            afterEmptyString = false;

            if (c >= '0' && c <= '9')
            {
                if (! inFractionOrExponent && ++digitRun > maxIntegerDigits)
                    return Refusal::integerTooLong;

                continue;
            }

            if (c == '.' || c == 'e' || c == 'E')
                inFractionOrExponent = digitRun > 0 || inFractionOrExponent;
            else if (c != '+' && c != '-')
                inFractionOrExponent = false;

            digitRun = 0;

            if (c == '"' || c == '\'')
            {
                inString = true;
                stringLength = 0;
                quote = c;
            }
            else if (c == '{' || c == '[')
            {
                if (++depth > maxNesting)
                    return Refusal::nestedTooDeeply;
            }
            else if (c == '}' || c == ']')
            {
                --depth;
            }
        }

        return Refusal::none;
    }
} // namespace

juce::String toSingleLineText (const juce::var& value)
{
    juce::MemoryOutputStream out;
    writeValue (out, value);
    return out.toUTF8();
}

Refusal checkBounds (const juce::String& text, int maxNesting, int maxLength)
{
    return findRefusal (text, maxNesting, maxLength);
}

juce::var parseBounded (const juce::String& text, int maxNesting, Refusal* whyRefused, int maxLength)
{
    const auto refusal = findRefusal (text, maxNesting, maxLength);

    if (whyRefused != nullptr)
        *whyRefused = refusal;

    if (refusal != Refusal::none)
        return {};

    return juce::JSON::parse (text);
}

juce::String describe (Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::tooLong:         return "the text is too long";
        case Refusal::nestedTooDeeply: return "it is nested too deeply";
        case Refusal::integerTooLong:  return "it holds a number too long to read";
        case Refusal::emptyMemberName: return "it holds a member without a name";
        case Refusal::none:
        default:                       return {};
    }
}

double toClampedNumber (const juce::var& value, double minimum, double maximum, double fallback) noexcept
{
    if (! (value.isDouble() || value.isInt() || value.isInt64() || value.isBool()))
        return fallback;

    const auto number = static_cast<double> (value);

    if (std::isnan (number))
        return fallback;

    return juce::jlimit (minimum, maximum, number);
}

} // namespace orvane::json
