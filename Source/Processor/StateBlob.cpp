/*
 * Turns a ValueTree into a binary blob and reads such a blob back as XML. Writing hands the tree's
 * XML to JUCE's own encoder. Reading checks the header, limits the text length to the bytes
 * present, and scans the raw text with isSafeStateXml before JUCE parses it. The scan is a single
 * forward pass that counts open elements without building anything. No state is shared between
 * calls.
 */
#include "Processor/StateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace StateBlob
{
namespace
{
    // Compared as a little-endian integer, so the blob starts with the bytes 0x56, 0x43, 0x32,
    // 0x21.
    constexpr juce::uint32 magic = 0x21324356;
    // Four bytes of magic followed by the four-byte text length.
    constexpr int headerSize = 8;

    /** Index just past the first occurrence of terminator at or after from, or length. */
    size_t skipPast (const char* text, size_t length, size_t from, const char* terminator)
    {
        const auto terminatorLength = std::strlen (terminator);

        // The bound includes the terminator's length, so memcmp stays inside the text. An
        // unterminated construct yields length, which ends the caller's loop.
        for (auto i = from; i + terminatorLength <= length; ++i)
            if (std::memcmp (text + i, terminator, terminatorLength) == 0)
                return i + terminatorLength;

        return length;
    }

    bool startsWith (const char* text, size_t length, size_t at, const char* prefix)
    {
        const auto prefixLength = std::strlen (prefix);
        return at + prefixLength <= length && std::memcmp (text + at, prefix, prefixLength) == 0;
    }
} // namespace

bool isSafeStateXml (const char* text, size_t length, int maxDepth)
{
    int depth = 0;
    size_t i = 0;

    while (i < length && text[i] != 0)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        // The order of these tests matters: comments and CDATA sections also begin with "<!", so
        // they must be recognised before the general case that refuses the text.
        if (startsWith (text, length, i, "<?"))
        {
            i = skipPast (text, length, i + 2, "?>");
        }
        else if (startsWith (text, length, i, "<!--"))
        {
            i = skipPast (text, length, i + 4, "-->");
        }
        else if (startsWith (text, length, i, "<![CDATA["))
        {
            i = skipPast (text, length, i + 9, "]]>");
        }
        else if (startsWith (text, length, i, "<!"))
        {
            // A document type declaration: its entities would be expanded recursively.
            return false;
        }
        else if (startsWith (text, length, i, "</"))
        {
            --depth;
            i = skipPast (text, length, i + 2, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            // Holds the character just before the closing '>', which shows whether the tag closes
            // itself. In <a b="x/"> it is the quote, so the element counts as opened; in <a/> it
            // is the slash.
            char previous = 0;
            ++i;

            for (; i < length && text[i] != 0; ++i)
            {
                const auto c = text[i];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            // A self-closing tag leaves the depth alone, as the slash test comes first. With
            // maxDepth 128, the 129th element open at once is refused.
            if (previous != '/' && ++depth > maxDepth)
                return false;

            ++i;
        }
    }

    return true;
}

// Without XML the encoder is not called, and the block is returned empty.
juce::MemoryBlock fromTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    return blob;
}

std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes)
{
    // The size is tested before the magic is read, so four bytes are certain to be there. It must
    // exceed the header, leaving at least one byte of text and keeping the subtraction below
    // positive.
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto declaredLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // A declared length is not taken at its word: a 100-byte blob claiming 5000 bytes of text is
    // scanned over 92.
    const auto textLength = juce::jmin ((size_t) declaredLength, (size_t) (sizeInBytes - headerSize));
    const auto* text = static_cast<const char*> (data) + headerSize;

    if (! isSafeStateXml (text, textLength, maxXmlNesting))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

} // namespace StateBlob
