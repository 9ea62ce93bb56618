#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

/*  The updater's JSON: the release channel and the state file come from outside (the network,
    a file any program of the user may write), so both are read only by the program's bounded
    parser, and their values only with strict types. Pure; any thread.
*/
namespace fernquartz::updater
{

/** How the updater reads one kind of JSON text. */
struct UpdaterJsonLimits
{
    int64_t maxBytes = 0;
    bool duplicateNamesRefused = false;
};

/** No updater document nests deeper than a few levels; anything past this is refused. */
static constexpr int maxUpdaterJsonNesting = 32;

/** The JSON object the bytes hold, or a void var: bytes beyond the limit, a NUL byte, invalid
    UTF-8, anything the bounded parser refuses (nesting past maxUpdaterJsonNesting, an integer
    outside 64 bits, a number literal of more than 64 characters, a leading zero, a truncated
    text) and a top value that is not an object all give nothing.
*/
juce::var parseUpdaterJsonObject (const juce::MemoryBlock& bytes, const UpdaterJsonLimits& limits);

//==============================================================================
/*  Typed readers of a JSON object's properties: a value of another JSON type counts as
    missing, and nothing is converted ("1" is no integer, 1 no boolean, true no string).
*/

/** The property's text when it is a JSON string; empty otherwise. */
std::string getStringProperty (const juce::var& object, const juce::Identifier& name);

/** True, with the value stored, when the property is a JSON boolean. */
bool getBoolProperty (const juce::var& object, const juce::Identifier& name, bool& value);

/** True, with the value stored, when the property is a JSON integer (no fraction or exponent:
    1.0 and 1e0 are no integers).
*/
bool getIntegerProperty (const juce::var& object, const juce::Identifier& name, int64_t& value);

} // namespace fernquartz::updater
