/*
 * Turns the parameter state into a ResponseRequest. The constructor looks up one atomic per Slot
 * and keeps the pointers, so later reads need no lookup by name. plain() loads a value or returns
 * the caller's fallback, and makeRequest() gathers those loads into one snapshot.
 */
#include "FilterSettingsSource.h"

#include <cmath>

namespace
{
// Indexed by Slot, so the order must match the enum. The static_assert below checks the count but
// would not notice two swapped entries.
constexpr const char* parameterIds[] = { "FILTER1_TYPE", "FILTER1_CUTOFF", "FILTER1_RESONANCE", "FILTER1_DRIVE",
                                         "FILTER1_CHARACTER", "FILTER2_TYPE", "FILTER2_CUTOFF", "FILTER2_RESONANCE",
                                         "FILTER2_DRIVE", "FILTER2_CHARACTER", "FILTER_ROUTING", "FILTER_BALANCE",
                                         "FILTER_LINK", "KEYTRACK" };
static_assert (std::size (parameterIds) == FilterSettingsSource::numSlots);

constexpr float openCutoffHz = 20000.0f;
} // namespace

const char* FilterSettingsSource::parameterId (Slot slot) noexcept
{
    return parameterIds[(size_t) slot];
}

FilterSettingsSource::FilterSettingsSource (juce::AudioProcessorValueTreeState& state)
{
    for (int slot = 0; slot < numSlots; ++slot)
        values[(size_t) slot] = state.getRawParameterValue (parameterIds[slot]);
}

float FilterSettingsSource::plain (Slot slot, float fallback) const noexcept
{
    const auto* value = values[(size_t) slot];
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

ResponseRequest FilterSettingsSource::makeRequest (double sampleRate) const noexcept
{
    ResponseRequest r;
    r.sampleRate = sampleRate;
    // Choice parameters arrive as floats; rounding keeps a value such as 1.9999 at index 2, where
    // a plain cast would give 1.
    r.typeA = (int32_t) std::lround (plain (typeA, 0.0f));
    r.typeB = (int32_t) std::lround (plain (typeB, 0.0f));
    r.cutoffA = plain (cutoffA, openCutoffHz);
    r.cutoffB = plain (cutoffB, openCutoffHz);
    r.resonanceA = plain (resonanceA, 0.0f);
    r.resonanceB = plain (resonanceB, 0.0f);
    r.driveA = plain (driveA, 0.0f);
    r.driveB = plain (driveB, 0.0f);
    r.characterA = (int32_t) std::lround (plain (characterA, 0.0f));
    r.characterB = (int32_t) std::lround (plain (characterB, 0.0f));
    // Routing, balance and keytrack are limited here; types, cutoffs, resonances and drives pass
    // on as read.
    r.routing = juce::jlimit (0, 1, (int) std::lround (plain (routing, 0.0f)));
    r.balance = juce::jlimit (0.0f, 1.0f, plain (balance, 0.5f));
    r.link = isLinkOn();
    r.keytrack = juce::jlimit (0.0f, 2.0f, plain (keytrack, 1.0f));
    return r;
}
