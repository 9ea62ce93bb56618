#include "StateBlob.h"

#include "Core/Utf8Text.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace StateBlob
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    bool isNameStart (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
    }

    bool isNameChar (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** A cursor over the text with the few reads the grammar needs. */
    struct Reader
    {
        std::string_view text;
        size_t pos = 0;

        bool atEnd() const noexcept { return pos >= text.size(); }
        char peek (size_t ahead = 0) const noexcept { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
        bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

        void skipSpace() noexcept
        {
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
        }

        std::string_view readName() noexcept
        {
            if (! isNameStart (peek()))
                return {};

            const auto start = pos;

            while (! atEnd() && isNameChar (text[pos]))
                ++pos;

            return text.substr (start, pos - start);
        }

        /** A quoted attribute value: no '<', and every '&' starting a character reference or
            one of the five predefined entities.
        */
        bool readQuotedValue() noexcept
        {
            const auto quote = peek();

            if (quote != '"' && quote != '\'')
                return false;

            for (++pos; ! atEnd(); ++pos)
            {
                const auto c = text[pos];

                if (c == quote)
                {
                    ++pos;
                    return true;
                }

                if (c == '<')
                    return false;

                if (c == '&' && ! readReference())
                    return false;
            }

            return false;
        }

        bool readReference() noexcept
        {
            static constexpr std::string_view entities[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };

            for (auto entity : entities)
            {
                if (startsWith (entity))
                {
                    pos += entity.size() - 1;
                    return true;
                }
            }

            if (peek (1) != '#')
                return false;

            const bool hex = peek (2) == 'x';
            auto i = pos + (hex ? 3 : 2);
            const auto firstDigit = i;

            while (i < text.size() && i - firstDigit < 8 && (juce::CharacterFunctions::isDigit (text[i]) || (hex && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i]) >= 0)))
                ++i;

            if (i == firstDigit || i >= text.size() || text[i] != ';')
                return false;

            pos = i;
            return true;
        }
    };

    bool readSafeStateXml (const char* text, size_t length, int maxDepth, XmlVisitor* visitor)
    {
        Reader in { std::string_view (text, length) };
        std::vector<std::string_view> open;

        in.skipSpace();

        if (in.startsWith ("<?xml"))
        {
            const auto end = in.text.find ("?>", in.pos);

            if (end == std::string_view::npos)
                return false;

            in.pos = end + 2;
            in.skipSpace();
        }

        do
        {
            if (in.peek() != '<')
                return false;   // text content, or nothing where an element must be

            ++in.pos;

            if (in.peek() == '/')
            {
                ++in.pos;

                if (open.empty() || in.readName() != open.back())
                    return false;

                in.skipSpace();

                if (in.peek() != '>')
                    return false;

                ++in.pos;
                open.pop_back();
            }
            else
            {
                const auto name = in.readName();

                if (name.empty())
                    return false;   // declarations, comments, processing instructions or a bad name

                const auto depth = (int) open.size();

                if (visitor != nullptr)
                    visitor->element (depth, name);

                for (;;)
                {
                    const bool spaced = isSpace (in.peek());
                    in.skipSpace();

                    if (in.startsWith ("/>"))
                    {
                        in.pos += 2;
                        break;
                    }

                    if (in.peek() == '>')
                    {
                        ++in.pos;

                        if ((int) open.size() >= maxDepth)
                            return false;

                        open.push_back (name);
                        break;
                    }

                    const auto attributeName = spaced ? in.readName() : std::string_view();

                    if (attributeName.empty())
                        return false;

                    in.skipSpace();

                    if (in.peek() != '=')
                        return false;

                    ++in.pos;
                    in.skipSpace();

                    const auto valueStart = in.pos + 1;

                    if (! in.readQuotedValue())
                        return false;

                    if (visitor != nullptr)
                        visitor->attribute (depth, attributeName, in.text.substr (valueStart, in.pos - 1 - valueStart));
                }
            }

            in.skipSpace();
        }
        while (! open.empty());

        return in.atEnd();
    }
} // namespace

bool isSafeStateXml (const char* text, size_t length, int maxDepth)
{
    return readSafeStateXml (text, length, maxDepth, nullptr);
}

bool isSafeStateXml (const char* text, size_t length, int maxDepth, XmlVisitor& visitor)
{
    return readSafeStateXml (text, length, maxDepth, &visitor);
}

juce::MemoryBlock fromTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto declaredLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = juce::jmin ((size_t) declaredLength, (size_t) (sizeInBytes - headerSize));
    const auto* text = static_cast<const char*> (data) + headerSize;

    // JUCE decodes the whole range without bounds checks on multi-byte sequences.
    if (! orvane::text::isWellFormedUtf8 (text, textLength) || ! isSafeStateXml (text, textLength, maxXmlNesting))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

} // namespace StateBlob
