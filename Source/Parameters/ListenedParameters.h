#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace orvane::params
{

/** Number of ids listenedParameterIds returns. */
static constexpr int listenedParameterCount = 1986;

/** The ids of the parameters whose changes the processor reacts to, in the order it registers
    as their listener. Left out on purpose, so that they never call back: the mutation modes and
    their shaping, DNA flux (polled by the processor timer), the fixed delay's extras and taps,
    the arpeggiator step lanes, the voice count, master level, visualisation settings, and the
    Delta, FM routing and sync parameters.
    Built afresh on every call; reads no state and may run on any thread except the audio thread.
*/
std::vector<juce::String> listenedParameterIds();

} // namespace orvane::params
