/*
 * Cuts the id and the new value out of a change entry by searching for the first separator,
 * without checking the rest of its form.
 */
#include "ParameterChangeEntries.h"

namespace orvane::intent
{

juce::String parameterChangeId (const juce::String& entry)
{
    const auto colon = entry.indexOfChar (':');
    return colon > 0 ? entry.substring (0, colon).trim() : juce::String();
}

juce::String parameterChangeNewValue (const juce::String& entry)
{
    const auto arrow = entry.indexOf ("->");
    return arrow >= 0 ? entry.substring (arrow + 2).trim() : juce::String();
}

} // namespace orvane::intent
