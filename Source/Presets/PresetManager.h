#pragma once

#include "PresetIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/*  The preset library of one processor: saving, loading and the index of presets on disk.

    Only its life cycle is part of this build: it owns the index and starts its scan when it
    is constructed; no preset is ever loaded, so onPresetLoaded is never called yet.
*/
class PresetManager
{
public:
    /** Starts the index's scan. Message thread. */
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameterState);

    /** Stops the index's scan thread (at most 2000 ms). */
    virtual ~PresetManager();

    /** Called on the message thread after a loaded preset or the init preset was applied. */
    std::function<void()> onPresetLoaded;

    const orvane::PresetIndex& getIndex() const noexcept { return index; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    orvane::PresetIndex index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
