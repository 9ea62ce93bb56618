#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace orvane::test
{

/** A String holding exactly these bytes (up to the first NUL), well-formed UTF-8 or not, as
    JUCE makes one of a ZIP entry's stored name or of other unchecked bytes. (JUCE's
    one-pointer constructor would re-encode them, and overruns its buffer doing so.)
*/
inline juce::String stringOfRawBytes (const char* bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
}

} // namespace orvane::test
