/*
 * Looks up a parameter's atomic value by id and returns the caller's fallback when there is none.
 */
#include "ParameterReaders.h"

#include <cmath>

float readParameterValueOr (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, float fallback)
{
    if (const auto* value = state.getRawParameterValue (parameterId))
        return value->load();

    return fallback;
}

int readParameterIntOr (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int fallback)
{
    if (const auto* value = state.getRawParameterValue (parameterId))
    {
        // Limited first: a float beyond the int range does not convert.
        const auto raw = value->load();
        // NaN and infinities give the fallback, while a finite 3.0e9 is limited to 2000000000,
        // which fits an int.
        return std::isfinite (raw) ? (int) juce::jlimit (-2.0e9f, 2.0e9f, raw) : fallback;
    }

    return fallback;
}
