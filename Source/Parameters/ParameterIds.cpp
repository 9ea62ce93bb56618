/*
 * Joins prefix, number and suffix: "OSC", 2 and "_PW" give "OSC2_PW".
 */
#include "ParameterIds.h"

namespace orvane::params
{

juce::String numberedId (const char* prefix, int number, const char* suffix)
{
    return juce::String (prefix) + juce::String (number) + suffix;
}

} // namespace orvane::params
