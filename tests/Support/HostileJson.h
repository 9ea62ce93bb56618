#pragma once

#include <juce_core/juce_core.h>

/*  Texts that once crashed or fooled the JSON readers, for the readers' own tests. */
namespace orvane::test
{

/** A '-' before a quote hid every bracket after it from the old nesting scanners, and JUCE's
    parser then recursed once per bracket until the stack ran out.
*/
inline juce::String jsonNestingBypass (int levels = 100000)
{
    return "[-\",\n" + juce::String::repeatedString ("[", levels) + "\"]";
}

} // namespace orvane::test
