/*
 * Turns state trees into JUCE's binary XML blobs and back, and scans a blob's text before JUCE
 * parses it. readXml checks the header, then the UTF-8, then runs Scanner over the text, and hands
 * the bytes to JUCE when all of these pass. Scanner moves one position through the text from left
 * to right and keeps the names of open elements on its own stack instead of recursing. It builds
 * no tree: names and values are views into the caller's text, told to an optional visitor. The
 * first failure, or a false answer from the visitor, makes the whole read false.
 */
#include "StateBlob.h"

#include "Core/Utf8Text.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace StateBlob
{
namespace
{
    // fromTree leaves the header to JUCE, so this must stay equal to the number
    // AudioProcessor::copyXmlToBinary writes first.
    constexpr juce::uint32 magic = 0x21324356;
    // Four bytes of magic, then four of text length.
    constexpr int headerSize = 8;

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    bool isAsciiNameStart (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
    }

    bool isAsciiNameChar (char c) noexcept
    {
        return isAsciiNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    /** A reference's character, -1 for a malformed one, and the index just past it. */
    struct Reference
    {
        long character;
        // On failure this is the index passed in, so nothing counts as read.
        size_t end;
    };

    /** readReference by value, so that a scanner's place in the text can stay in a register. */
    Reference decodeReference (std::string_view text, size_t at) noexcept
    {
        static constexpr std::pair<std::string_view, char> entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' },
                                                                           { "&quot;", '"' }, { "&apos;", '\'' } };
        // Past the end this gives '\0', which equals none of the characters tested below, so a
        // reference cut short by the end of the text fails like any other malformed one.
        const auto charAt = [&] (size_t i) { return i < text.size() ? text[i] : '\0'; };

        for (const auto& [entity, c] : entities)
            if (text.substr (at, entity.size()) == entity)
                return { c, at + entity.size() };

        if (charAt (at + 1) != '#')
            return { -1, at };

        // For "&#x41;" at index 0 the digits start at 3, the value becomes 4 * 16 + 1 = 65 and the
        // returned end is 6.
        const bool hex = charAt (at + 2) == 'x' || charAt (at + 2) == 'X';
        auto i = at + (hex ? 3 : 2);
        const auto firstDigit = i;
        long value = 0;

        // A ninth digit is left unread, so the test for ';' after the loop finds a digit and
        // refuses the reference.
        for (; i < text.size() && i - firstDigit < 8; ++i)
        {
            // The cast through unsigned char keeps a byte above 0x7f from turning negative where
            // char is signed.
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]);

            if (digit < 0 || (! hex && digit > 9))
                break;

            value = value * (hex ? 16 : 10) + digit;
        }

        if (i == firstDigit || charAt (i) != ';')
            return { -1, at };

        return { value, i + 1 };
    }

    /** Reads one text in one form, telling the visitor, when there is one, what it reads. The
        form is a template argument so that the saved-state reading of a host's state carries
        no test of what only the other form allows.
    */
    template <XmlForm form>
    class Scanner
    {
    public:
        Scanner (const char* textToRead, size_t length, int maxDepthToRead, XmlVisitor* visitorToTell) noexcept
            : text (textToRead, length), maxDepth (maxDepthToRead), visitor (visitorToTell)
        {
        }

        bool read()
        {
            if (isDocument && startsWith ("\xef\xbb\xbf"))
                pos += 3;

            skipSpace();

            if (startsWith ("<?xml") && ! skipPast ("?>"))
                return false;

            if (! skipMisc())
                return false;

            // Names of the elements still open, outermost first. They point into the text, and
            // their count is the depth of the next start tag.
            std::vector<std::string_view> open;

            // The body runs at least once, so a root is required, and a self-closed root ends the
            // loop with the stack still empty. A continue jumps to the condition, which holds
            // there because text and comments are reached only inside an open element: skipMisc
            // has already taken the comments before the root.
            do
            {
                if (atEnd())
                    return false;   // an element left open, or none at all

                if (peek() != '<' || (isDocument && startsWith ("<![CDATA[")))
                {
                    // Text content, or nothing where an element must be.
                    if (! isDocument || open.empty() || ! readText ((int) open.size() - 1))
                        return false;

                    continue;
                }

                if (isDocument && startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;

                    continue;
                }

                ++pos;

                if (peek() == '/')
                {
                    ++pos;

                    // The empty test must come first, since back() needs an element. A closing tag
                    // has to match the innermost open name, so "<a><b></a>" is refused.
                    if (open.empty() || readName() != open.back())
                        return false;

                    skipSpace();

                    if (peek() != '>')
                        return false;

                    ++pos;
                    open.pop_back();
                }
                else
                {
                    const auto name = readName();

                    if (name.empty())
                        return false;   // declarations, comments, processing instructions or a bad name

                    bool selfClosed = false;

                    if (! readStartTag ((int) open.size(), name, selfClosed))
                        return false;

                    if (! selfClosed)
                    {
                        // A self-closed element is never pushed and so escapes this limit. With
                        // maxDepth 2, "<a><b><c/></b></a>" passes, but "<a><b><c></c></b></a>" is
                        // refused at c, where two elements are already open.
                        if ((int) open.size() >= maxDepth)
                            return false;

                        open.push_back (name);
                    }
                }

                // Whitespace after a tag is dropped before any text is read, so for "<a> hi</a>"
                // the visitor is told "hi".
                skipSpace();
            }
            while (! open.empty());

            // Anything else after the root, such as a second element, is refused here.
            return skipMisc() && atEnd();
        }

    private:
        static constexpr bool isDocument = form == XmlForm::juceDocument;

        std::string_view text;
        // Never beyond text.size(), which startsWith relies on because substr throws for a start
        // past the end.
        size_t pos = 0;
        const int maxDepth;
        XmlVisitor* const visitor;

        bool atEnd() const noexcept { return pos >= text.size(); }
        char peek (size_t ahead = 0) const noexcept { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
        bool startsWith (std::string_view s) const noexcept { return text.substr (pos, s.size()) == s; }

        // JUCE's parser takes letters and digits of any script, '_', '-', ':' and '.', in any
        // order; this program writes ASCII names that start as XML's do.
        static bool isNameStart (char c) noexcept { return isDocument ? isNameChar (c) : isAsciiNameStart (c); }
        static bool isNameChar (char c) noexcept { return isAsciiNameChar (c) || (isDocument && (unsigned char) c >= 0x80); }

        void skipSpace() noexcept
        {
            while (! atEnd() && isSpace (text[pos]))
                ++pos;
        }

        // Leaves the position alone when the end mark is not found.
        bool skipPast (std::string_view end) noexcept
        {
            const auto at = text.find (end, pos);

            if (at == std::string_view::npos)
                return false;

            pos = at + end.size();
            return true;
        }

        /** Whitespace, and in a document comments. */
        bool skipMisc() noexcept
        {
            for (skipSpace(); isDocument && startsWith ("<!--"); skipSpace())
                if (! skipPast ("-->"))
                    return false;

            return true;
        }

        // An empty result means no name starts here, and the position has not moved.
        std::string_view readName() noexcept
        {
            if (! isNameStart (peek()))
                return {};

            const auto start = pos;

            while (! atEnd() && isNameChar (text[pos]))
                ++pos;

            return text.substr (start, pos - start);
        }

        /** Where the well-formed reference at text[at] ends, or 0. */
        size_t skipReference (size_t at) const noexcept
        {
            if (! isDocument && text.substr (at, 3) == "&#X")
                return 0;

            // 0 can mean failure because a well-formed reference has at least four characters, so
            // its end is at least 4.
            const auto reference = decodeReference (text, at);
            return reference.character >= 0 ? reference.end : 0;
        }

        /** A quoted attribute value: no '<', and every '&' starting a well-formed reference. The
            loop keeps the text and its place in locals, so that the longest runs of a state are
            read with both in registers.
        */
        bool readQuotedValue() noexcept
        {
            // The value ends at the same kind of quote that opened it; the other kind may stand
            // inside.
            const auto quote = peek();
            const auto value = text;

            if (quote != '"' && quote != '\'')
                return false;

            for (auto at = pos + 1; at < value.size();)
            {
                const auto c = value[at];

                if (c == quote)
                {
                    pos = at + 1;
                    return true;
                }

                if (c == '<')
                    return false;

                if (c != '&')
                    ++at;
                else if ((at = skipReference (at)) == 0)
                    return false;
            }

            return false;
        }

        /** A start tag's attributes and its end, after its name. */
        bool readStartTag (int depth, std::string_view name, bool& selfClosed)
        {
            if (visitor != nullptr && ! visitor->element (depth, name))
                return false;

            for (;;)
            {
                // Noted before the space is skipped, because an attribute must be separated from
                // what precedes it: "<a b='1'c='2'>" is refused, while "/>" and '>' need no space.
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

                const auto attributeName = spaced ? readName() : std::string_view();

                if (attributeName.empty())
                    return false;

                skipSpace();

                if (peek() != '=')
                    return false;

                ++pos;
                skipSpace();

                // For the quoted text "a&amp;b" with its opening quote at 0, this is 1 and the
                // position ends at 9, so the length told below is 9 - 1 - 1 = 7, without the
                // quotes.
                const auto valueStart = pos + 1;

                if (! readQuotedValue())
                    return false;

                if (visitor != nullptr && ! visitor->attribute (depth, attributeName, text.substr (valueStart, pos - 1 - valueStart)))
                    return false;
            }
        }

        /** A character data section, or text up to the next '<' with well-formed references,
            inside the element at the given depth.
        */
        bool readText (int depth)
        {
            const bool isCharacterData = startsWith ("<![CDATA[");
            const auto start = isCharacterData ? pos + 9 : pos;
            // A character data section is told to the visitor even when empty or blank. In plain
            // text a reference counts as more than whitespace, even "&#32;", since its '&' is
            // tested undecoded.
            bool nonWhitespace = isCharacterData;

            if (isCharacterData)
            {
                pos = start;

                if (! skipPast ("]]>"))
                    return false;
            }

            while (! isCharacterData && ! atEnd() && text[pos] != '<')
            {
                nonWhitespace = nonWhitespace || ! isSpace (text[pos]);

                if (text[pos] != '&')
                    ++pos;
                else if ((pos = skipReference (pos)) == 0)
                    return false;
            }

            // Takes the closing "]]>" off again: "<![CDATA[ab]]>" at 0 has start 9 and stops at
            // 14, giving end 11 and the content "ab".
            const auto end = isCharacterData ? pos - 3 : pos;
            return ! nonWhitespace || visitor == nullptr || visitor->text (depth, text.substr (start, end - start), isCharacterData);
        }
    };
} // namespace

// The defaults accept everything, so a visitor overrides just the calls it needs.
bool XmlVisitor::element (int, std::string_view) { return true; }
bool XmlVisitor::attribute (int, std::string_view, std::string_view) { return true; }
bool XmlVisitor::text (int, std::string_view, bool) { return true; }

bool isSafeStateXml (const char* text, size_t length, int maxDepth)
{
    return Scanner<XmlForm::savedState> (text, length, maxDepth, nullptr).read();
}

bool isSafeStateXml (const char* text, size_t length, int maxDepth, XmlVisitor& visitor, XmlForm form)
{
    // The form becomes a template argument here, so each form gets its own scanner.
    return form == XmlForm::savedState ? Scanner<XmlForm::savedState> (text, length, maxDepth, &visitor).read()
                                       : Scanner<XmlForm::juceDocument> (text, length, maxDepth, &visitor).read();
}

long readReference (std::string_view text, size_t& pos) noexcept
{
    const auto reference = decodeReference (text, pos);

    // A malformed reference leaves pos on its '&', so a caller that goes on must advance by
    // itself. In "x&lt;y" with pos 1 the result is '<' and pos becomes 5.
    if (reference.character >= 0)
        pos = reference.end;

    return reference.character;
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
    // The size test comes before the reads of the two header words, and it also makes the
    // subtraction below positive.
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto declaredLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // The declared length is clipped to the bytes really there: a 20-byte blob that declares 500
    // is scanned for 12.
    const auto textLength = juce::jmin ((size_t) declaredLength, (size_t) (sizeInBytes - headerSize));
    const auto* text = static_cast<const char*> (data) + headerSize;

    // JUCE decodes the whole range without bounds checks on multi-byte sequences.
    if (! orvane::text::isWellFormedUtf8 (text, textLength) || ! isSafeStateXml (text, textLength, maxXmlNesting))
        return {};

    // JUCE gets the whole blob, header included, because it reads the magic and length itself.
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

} // namespace StateBlob
