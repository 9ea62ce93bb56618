#pragma once

#include <juce_core/juce_core.h>

/*  Developer traces: lines for whoever builds and tests the program (what a view chose, what a
    fetch did, why a list skipped an entry). Debug and test builds write them to JUCE's log, where
    a test can capture them; release builds drop them, so that in normal use the program writes
    nothing on stderr, which is where JUCE's log goes while no logger is set. What a user must
    learn reaches them through the interface, never through a trace.
*/
namespace orvane
{

/** True in the builds that keep developer traces: debug builds and the test build. */
inline constexpr bool developerTracesEnabled =
#if JUCE_DEBUG
    true;
#else
    false;
#endif

/** Writes the line to JUCE's log in the builds that keep developer traces; nothing otherwise.
    Any thread.
*/
inline void writeDeveloperTrace (const juce::String& line)
{
    if constexpr (developerTracesEnabled)
        juce::Logger::writeToLog (line);
    else
        juce::ignoreUnused (line);
}

} // namespace orvane
