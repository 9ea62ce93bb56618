#pragma once

#include <juce_core/juce_core.h>

namespace orvane::params
{

/** Builds a numbered id: a literal prefix, a decimal number without leading zeros and a literal suffix. */
juce::String numberedId (const char* prefix, int number, const char* suffix = "");

} // namespace orvane::params
