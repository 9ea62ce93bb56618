#include "SettingsFileCheck.h"

#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"

#include <string_view>
#include <vector>

namespace orvane::settings
{
namespace
{
/*  Reads a text as far as JUCE's settings files go: an optional XML declaration, then one
    element holding elements, text, comments and character data, with quoted attributes, and
    nothing after it but whitespace and comments. What JUCE's writer makes of any value it
    stores stays inside that form. Document types (whose entities JUCE's parser expands) and
    processing instructions are refused, and so are references to characters that are not
    Unicode scalar values.
*/
class SettingsTextReader
{
public:
    explicit SettingsTextReader (std::string_view textToRead) : text (textToRead) {}

    bool read()
    {
        if (startsWith ("\xef\xbb\xbf"))
            pos += 3;

        skipSpace();

        if (startsWith ("<?xml"))
        {
            if (! skipPast ("?>"))
                return false;
        }

        if (! skipMisc() || ! readElementTree())
            return false;

        return skipMisc() && pos == text.size();
    }

private:
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const noexcept { return pos >= text.size(); }
    char peek (size_t ahead = 0) const noexcept { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
    bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // JUCE's parser takes letters and digits of any script, '_', '-', ':' and '.'.
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
               || c == '.' || (unsigned char) c >= 0x80;
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (text[pos]))
            ++pos;
    }

    bool skipPast (std::string_view end) noexcept
    {
        const auto at = text.find (end, pos);

        if (at == std::string_view::npos)
            return false;

        pos = at + end.size();
        return true;
    }

    /** Whitespace and comments. */
    bool skipMisc() noexcept
    {
        for (skipSpace(); startsWith ("<!--"); skipSpace())
            if (! skipPast ("-->"))
                return false;

        return true;
    }

    std::string_view readName() noexcept
    {
        const auto start = pos;

        while (! atEnd() && isNameChar (text[pos]))
            ++pos;

        return text.substr (start, pos - start);
    }

    /** An entity or character reference at '&'; the character it stands for, or -1. */
    long readReference() noexcept
    {
        static constexpr std::pair<std::string_view, char> entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' },
                                                                           { "&quot;", '"' }, { "&apos;", '\'' } };

        for (const auto& [entity, c] : entities)
        {
            if (startsWith (entity))
            {
                pos += entity.size();
                return c;
            }
        }

        if (peek (1) != '#')
            return -1;

        const bool hex = peek (2) == 'x' || peek (2) == 'X';
        pos += hex ? 3 : 2;
        const auto firstDigit = pos;
        long value = 0;

        for (; ! atEnd() && pos - firstDigit < 8; ++pos)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[pos]);

            if (digit < 0 || (! hex && digit > 9))
                break;

            value = value * (hex ? 16 : 10) + digit;
        }

        if (pos == firstDigit || peek() != ';' || value < 1 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return -1;

        ++pos;
        return value;
    }

    /** Text up to the next '<', its references well-formed; tells whether it held more than
        whitespace.
    */
    bool readText (bool& nonWhitespace) noexcept
    {
        nonWhitespace = false;

        while (! atEnd() && text[pos] != '<')
        {
            nonWhitespace = nonWhitespace || ! isSpace (text[pos]);

            if (text[pos] != '&')
                ++pos;
            else if (readReference() < 0)
                return false;
        }

        return true;
    }

    /** A quoted attribute value without '<' and with well-formed references, whose text does
        not begin with '<'. JUCE's writer parses every value it saves as XML, and one that begins
        with '<' (after whitespace, which JUCE may take to include characters beyond ASCII) it
        writes back as whatever its lenient parser made of it, which need not pass this check.
    */
    bool readQuotedValue() noexcept
    {
        const auto quote = peek();
        bool leading = true;

        if (quote != '"' && quote != '\'')
            return false;

        for (++pos; ! atEnd();)
        {
            const auto c = text[pos];

            if (c == quote)
            {
                ++pos;
                return true;
            }

            if (c == '<')
                return false;

            long character = (unsigned char) c;

            if (c != '&')
                ++pos;
            else if ((character = readReference()) < 0)
                return false;

            if (leading && character == '<')
                return false;

            leading = leading && (character >= 0x80 || character == ' ' || (character >= '\t' && character <= '\r'));
        }

        return false;
    }

    /** A start tag's attributes and its end; false when the tag is malformed. */
    bool readAttributes (bool& selfClosed) noexcept
    {
        for (;;)
        {
            const bool spaced = isSpace (peek());
            skipSpace();

            if (startsWith ("/>"))
            {
                pos += 2;
                selfClosed = true;
                return true;
            }

            if (peek() == '>')
            {
                ++pos;
                selfClosed = false;
                return true;
            }

            if (! spaced || readName().empty())
                return false;

            skipSpace();

            if (peek() != '=')
                return false;

            ++pos;
            skipSpace();

            if (! readQuotedValue())
                return false;
        }
    }

    /** An element being read: its name, and whether text or elements were found inside it. */
    struct OpenElement
    {
        std::string_view name;
        bool hasText = false;
        bool hasElements = false;
    };

    /** The root element and everything inside it, never more than maxSettingsNesting elements
        deep (a self-closed element counts as a level). No element holds both text and elements:
        JUCE writes a value's elements back on one line without checking, for an element after
        text, that it has a line ending to write, and crashes on such a file.
    */
    bool readElementTree()
    {
        std::vector<OpenElement> open;
        const auto isMixed = [] (const OpenElement& e) { return e.hasText && e.hasElements; };

        do
        {
            if (atEnd())
                return false;   // an element left open

            if (peek() != '<' || startsWith ("<![CDATA["))
            {
                bool nonWhitespace = true;

                if (open.empty() || ! (peek() == '<' ? skipPast ("]]>") : readText (nonWhitespace)))
                    return false;

                open.back().hasText = open.back().hasText || nonWhitespace;

                if (isMixed (open.back()))
                    return false;

                continue;
            }

            if (startsWith ("<!--"))
            {
                if (open.empty() || ! skipPast ("-->"))
                    return false;

                continue;
            }

            ++pos;

            if (peek() == '/')
            {
                ++pos;

                if (open.empty() || readName() != open.back().name)
                    return false;

                skipSpace();

                if (peek() != '>')
                    return false;

                ++pos;
                open.pop_back();
                continue;
            }

            // Document types, processing instructions and malformed names end here.
            const auto name = readName();
            bool selfClosed = false;

            if (name.empty() || (int) open.size() >= maxSettingsNesting || ! readAttributes (selfClosed))
                return false;

            if (! open.empty())
            {
                open.back().hasElements = true;

                if (isMixed (open.back()))
                    return false;
            }

            if (! selfClosed)
                open.push_back ({ name });
        }
        while (! open.empty());

        return true;
    }
};

bool isEmptyFile (const juce::File& file)
{
    const auto stamp = orvane::platform::getRegularFileStamp (file);
    return stamp.has_value() && stamp->size == 0;
}
} // namespace

bool isReadableSettingsContent (const void* data, size_t size)
{
    // JUCE decodes the text without bounds checks on its multi-byte sequences.
    return size <= (size_t) maxSettingsFileBytes && orvane::text::isWellFormedUtf8 (data, size)
           && SettingsTextReader (std::string_view (static_cast<const char*> (data), size)).read();
}

SettingsFileState prepareSettingsFileForReading (const juce::File& file)
{
    if (! file.exists() || isEmptyFile (file))
        return SettingsFileState::readable;

    if (const auto content = orvane::platform::readRegularFile (file, maxSettingsFileBytes))
        if (isReadableSettingsContent (content->getData(), content->getSize()))
            return SettingsFileState::readable;

    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    const auto movedAside = file.moveFileTo (aside);
    const auto gone = movedAside || file.deleteFile();

    juce::Logger::writeToLog ("The settings file " + file.getFullPathName() + " is damaged and was "
                              + (movedAside ? "moved aside as " + aside.getFileName() + "; the defaults are used."
                                            : juce::String (gone ? "removed; the defaults are used." : "left in place unread; the defaults are used.")));
    return gone ? SettingsFileState::setAside : SettingsFileState::damagedInPlace;
}

} // namespace orvane::settings
