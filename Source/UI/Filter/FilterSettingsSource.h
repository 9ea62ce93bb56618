#pragma once

#include "FilterResponseWorker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/*  The filter parameters a response is drawn from, read as plain values from the parameter
    state's atomics (any thread may write them; reading never locks). A parameter missing
    from the state reads as its fallback. Readers: the filter page's graph and the synth
    page's filter displays.
*/
class FilterSettingsSource
{
public:
    enum Slot
    {
        typeA,
        cutoffA,
        resonanceA,
        driveA,
        characterA,
        typeB,
        cutoffB,
        resonanceB,
        driveB,
        characterB,
        routing,
        balance,
        link,
        keytrack,
        numSlots
    };

    static const char* parameterId (Slot slot) noexcept;

    explicit FilterSettingsSource (juce::AudioProcessorValueTreeState& state);

    float plain (Slot slot, float fallback) const noexcept;
    bool has (Slot slot) const noexcept { return values[(size_t) slot] != nullptr; }

    /** FILTER_LINK on (a missing one reads as off). */
    bool isLinkOn() const noexcept { return plain (link, 0.0f) >= 0.5f; }

    /** The settings of both slots as the parameters hold them, for a sample rate; serial 0. */
    ResponseRequest makeRequest (double sampleRate) const noexcept;

private:
    std::array<std::atomic<float>*, numSlots> values {};
};
