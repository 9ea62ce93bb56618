#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  One parameter's current value with a fallback, for code that must work whether or not a
    parameter exists (states and layouts of other versions). Any thread: only the parameter
    state's atomic values are read.
*/

/** The parameter's current raw (plain) value, or the fallback when no parameter has the id. */
float readParameterValueOr (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, float fallback);

/** The raw value truncated toward zero (2.9 gives 2, -2.9 gives -2), or the fallback. */
int readParameterIntOr (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int fallback);
