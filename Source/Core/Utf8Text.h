#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/*  Text from outside, checked as bytes before it becomes a String.

    JUCE 7 builds a String from any bytes it is given and later walks them by their lead bytes
    alone: a lone lead byte or a 0xFF at the end of a text makes every later read run past the
    end of its buffer. Every reader of text from a file, a download, an archive or a host turns
    the bytes into a String here, once, and refuses what is not well-formed UTF-8. A String
    that may still hold such bytes (built by JUCE from a source the program does not read
    itself) is mended with sanitised before anything walks it.

    Well-formed is Unicode's definition: no overlong form, no surrogate, nothing above U+10FFFF,
    no stray continuation byte, no sequence cut short. A NUL byte counts as ill-formed too: no
    text this program reads holds one, and a String would silently end there. Pure functions,
    any thread; none allocates but the ones that return a String.
*/
namespace orvane::text
{

/** The length (1 to 4) of the well-formed UTF-8 sequence that starts the bytes, or 0 when they
    start with an ill-formed one, a NUL or nothing (size 0; data may then be null).
*/
size_t measureUtf8Sequence (const char* data, size_t size) noexcept;

/** True when all of the bytes are well-formed UTF-8 without a NUL; true for no bytes (data may
    then be null).
*/
bool isWellFormedUtf8 (const void* data, size_t size) noexcept;

/** Whether a UTF-8 byte-order mark (EF BB BF) at the start is dropped before the check. */
enum class ByteOrderMark
{
    dropped,
    kept
};

/** The text of the bytes, or nothing when they are not well-formed UTF-8 (after a dropped
    byte-order mark). No bytes give an empty text; data may then be null.
*/
std::optional<juce::String> readUtf8 (const void* data, size_t size, ByteOrderMark mark = ByteOrderMark::dropped);

/** readUtf8 of a whole memory block. */
std::optional<juce::String> readUtf8 (const juce::MemoryBlock& bytes, ByteOrderMark mark = ByteOrderMark::dropped);

/** The text itself when its bytes are well-formed; otherwise a copy with each ill-formed byte
    replaced by U+FFFD. The text's bytes are read up to its terminator, never past it.
*/
juce::String sanitised (const juce::String& text);

} // namespace orvane::text
