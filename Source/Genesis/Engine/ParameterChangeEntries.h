#pragma once

#include <juce_core/juce_core.h>

/*  The two readings of a parameter-change entry, the one line the patch compiler writes per
    parameter write: the id, ":", a space, the old value (or "(absent in seed)"), " -> " and the
    new value, values with six decimals ("FILTER1_CUTOFF: 1800.000000 -> 900.000000").
*/
namespace orvane::intent
{

/** The text before the first ":", trimmed; empty when there is no ":" or the entry begins
    with it.
*/
juce::String parameterChangeId (const juce::String& entry);

/** The text after the first "->", trimmed; empty when there is no "->". */
juce::String parameterChangeNewValue (const juce::String& entry);

} // namespace orvane::intent
