#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the living matrix page asks its owner for: the preview curve of a modulation source
    before a route exists. Message thread.
*/
class ModSourceProvider
{
public:
    virtual ~ModSourceProvider() = default;

    /** Clears the curve, then fills channel 0 with the preview of the source of that name; false
        (and a cleared curve) for no source ("" or "Off").
    */
    virtual bool getSourcePreview (const juce::String& sourceName, juce::AudioBuffer<float>& curve) const = 0;
};
