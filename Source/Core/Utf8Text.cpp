/*
 * Checks UTF-8 one sequence at a time, and builds or mends JUCE strings on top of that check. One
 * measuring function decides what is well-formed; the whole-buffer check advances by the lengths
 * it returns, and reading and mending both rely on it, so changing its ranges changes what they
 * accept. No state is kept between calls.
 */
#include "Utf8Text.h"

#include <cstring>
#include <limits>

namespace orvane::text
{

size_t measureUtf8Sequence (const char* data, size_t size) noexcept
{
    if (size == 0)
        return 0;

    const auto lead = (unsigned char) data[0];

    if (lead < 0x80)
        return lead != 0 ? 1 : 0;

    size_t trailing = 0;
    unsigned char low = 0x80, high = 0xbf;

    // C0 and C1 could only start overlong two-byte forms, and F5 upwards would exceed U+10FFFF, so
    // they are refused along with stray continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf)
        trailing = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
        trailing = 2;
    else if (lead >= 0xf0 && lead <= 0xf4)
        trailing = 3;
    else
        return 0;

    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    if (lead == 0xe0)
        low = 0xa0;
    else if (lead == 0xed)
        high = 0x9f;
    else if (lead == 0xf0)
        low = 0x90;
    else if (lead == 0xf4)
        high = 0x8f;

    // Must precede the loop, which reads up to data[trailing]: E2 82 alone has size 2 and trailing
    // 2, so it is refused.
    if (size <= trailing)
        return 0;

    for (size_t i = 1; i <= trailing; ++i)
    {
        const auto c = (unsigned char) data[i];

        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf))
            return 0;
    }

    return trailing + 1;
}

bool isWellFormedUtf8 (const void* data, size_t size) noexcept
{
    const auto* p = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto length = measureUtf8Sequence (p, size);

        if (length == 0)
            return false;

        p += length;
        size -= length;
    }

    return true;
}

std::optional<juce::String> readUtf8 (const void* data, size_t size, ByteOrderMark mark)
{
    if (size == 0)
        return juce::String();

    const auto* bytes = static_cast<const char*> (data);

    if (mark == ByteOrderMark::dropped && size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }

    // The limit keeps the cast to int below from overflowing.
    if (! isWellFormedUtf8 (bytes, size) || size > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    return size == 0 ? juce::String() : juce::String::fromUTF8 (bytes, (int) size);
}

std::optional<juce::String> readUtf8 (const juce::MemoryBlock& bytes, ByteOrderMark mark)
{
    return readUtf8 (bytes.getData(), bytes.getSize(), mark);
}

juce::String sanitised (const juce::String& text)
{
    const auto* bytes = text.getCharPointer().getAddress();
    const auto size = std::strlen (bytes);

    if (isWellFormedUtf8 (bytes, size))
        return text;

    juce::MemoryOutputStream out (size + 16);

    for (size_t i = 0; i < size;)
    {
        if (const auto length = measureUtf8Sequence (bytes + i, size - i); length > 0)
        {
            out.write (bytes + i, length);
            i += length;
        }
        else
        {
            // Only one byte is skipped, so the following bytes are measured afresh: E2 82 41
            // becomes two U+FFFD and then A.
            out.write ("\xef\xbf\xbd", 3);
            ++i;
        }
    }

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}

} // namespace orvane::text
