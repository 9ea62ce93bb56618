/*
 * Pins which byte strings count as UTF-8 text and what becomes of the rest. Strict reading yields
 * a string or an empty optional, while sanitising always yields a string with the bad bytes
 * replaced. The cases are spelled as raw bytes, so the result doesn't hang on the encoding of the
 * source.
 */
#include "Core/Utf8Text.h"
#include "Support/HostileText.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvane;

TEST (Utf8Text, WellFormedIsUnicodesDefinitionWithoutNul)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
    };
    // The NUL case passes its length to std::string, because building from the bare literal would
    // stop at the zero byte and leave a well-formed "a".
    const Case cases[] = {
        { "nothing", "", true },
        { "ASCII", "Pad 01", true },
        { "two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9", true },
        { "the highest code point", "\xf4\x8f\xbf\xbf", true },
        { "the last code point before the surrogates", "\xed\x9f\xbf", true },
        { "a lone lead byte at the end", "abc\xc3", false },
        { "a three-byte sequence cut short", "abc\xe2\x82", false },
        { "0xFF bytes", "abc\xff\xff", false },
        { "0xFE", "\xfe", false },
        { "a stray continuation byte", "a\x80z", false },
        { "an overlong slash", "\xc0\xaf", false },
        { "an overlong three-byte form", "\xe0\x80\xaf", false },
        { "an overlong four-byte form", "\xf0\x8f\xbf\xbf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "a lead followed by ASCII", "\xc3(", false },
        { "a NUL", std::string ("a\0b", 3), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (text::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed);
        // Reading must agree with the check on every case: no value at all for ill-formed bytes,
        // rather than a partly converted string.
        EXPECT_EQ (text::readUtf8 (c.bytes.data(), c.bytes.size()).has_value(), c.wellFormed);

        // The check never looks past the bytes it is given, so a well-formed text cut anywhere
        // is judged by what is left.
        if (c.wellFormed && ! c.bytes.empty())
        {
            // One byte is a whole character only below 0x80. The text starting with 0xC3 0xA9 is
            // therefore rejected when cut to 0xC3. The cast matters where char is signed, since
            // 0xC3 would compare as negative.
            EXPECT_TRUE (text::isWellFormedUtf8 (c.bytes.data(), 1) == ((unsigned char) c.bytes[0] < 0x80));
        }
    }

    EXPECT_TRUE (text::isWellFormedUtf8 (nullptr, 0));
    EXPECT_EQ (text::measureUtf8Sequence (nullptr, 0), 0u);
    EXPECT_EQ (text::measureUtf8Sequence ("\xf0\x9f\x8e\xb9", 4), 4u);
    // Zero means no complete sequence starts here, which covers both empty input and a four-byte
    // character with its last byte cut off.
    EXPECT_EQ (text::measureUtf8Sequence ("\xf0\x9f\x8e\xb9", 3), 0u);
}

TEST (Utf8Text, ReadingDropsOrKeepsAByteOrderMark)
{
    const std::string marked = "\xef\xbb\xbf{\"a\": \"\xc3\xa9\"}";

    EXPECT_EQ (text::readUtf8 (marked.data(), marked.size()), juce::String::fromUTF8 ("{\"a\": \"\xc3\xa9\"}"));
    EXPECT_EQ (text::readUtf8 (marked.data(), marked.size(), text::ByteOrderMark::kept), juce::String::fromUTF8 (marked.c_str()));
    // A mark with nothing after it is a valid empty text, not a failure; the 0xFF after a mark
    // further down is a failure.
    EXPECT_EQ (text::readUtf8 (marked.data(), 3), juce::String());
    EXPECT_EQ (text::readUtf8 (juce::MemoryBlock()), juce::String());
    EXPECT_FALSE (text::readUtf8 (juce::MemoryBlock ("\xef\xbb\xbf\xff", 4)).has_value());
}

TEST (Utf8Text, SanitisingReplacesEachIllFormedByteAndKeepsAWellFormedText)
{
    struct Case
    {
        const char* bytes;
        const char* expected;
    };
    const Case cases[] = {
        { "warm pad", "warm pad" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "pad \xc3", "pad \xef\xbf\xbd" },
        { "\xff\xff!", "\xef\xbf\xbd\xef\xbf\xbd!" },
        { "\xe2\x82 x", "\xef\xbf\xbd\xef\xbf\xbd x" },
        { "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
    };

    // The replacement character is the three bytes EF BF BD. One stands in for each bad byte, not
    // for each broken sequence: E2 82 followed by a space gives two of them and keeps the space.
    for (const auto& c : cases)
    {
        const auto mended = text::sanitised (test::stringOfRawBytes (c.bytes));
        EXPECT_EQ (std::string (mended.toRawUTF8()), std::string (c.expected)) << c.expected;
    }
}
