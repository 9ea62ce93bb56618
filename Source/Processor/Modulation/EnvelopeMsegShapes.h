#pragma once

#include "MsegShapePublication.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/*  The four envelopes' MSEG shapes as the state tree holds them and the voices play them.

    Each envelope's text lives in its MSEG property of the state tree; a publication parses it
    in the role the envelope's play mode selects and hands it to the voices through the
    publication (MsegShapePublication). The message thread, or the thread of a restore.
*/
class EnvelopeMsegShapes
{
public:
    /** changed runs when a sync from the state or a fallback shape changed what the pages show. */
    EnvelopeMsegShapes (juce::AudioProcessorValueTreeState& parameters, std::function<void()> changed);

    MsegShapePublication& getPublication() noexcept { return publication; }
    const MsegShapePublication& getPublication() const noexcept { return publication; }

    /** Parses an envelope's (0..3) MSEG text, taking the role its play mode selects, and
        publishes the shape to the voices; another index does nothing.
    */
    void publish (int envelope, const juce::String& json);

    /** Publishes the four MSEG properties of the state tree, then runs changed. */
    void syncFromState();

    /** Writes the default dual document into the four MSEG properties and publishes the
        envelope default to every envelope. Construction.
    */
    void installDefaults();

    /** When an envelope is switched to MSEG without a shape, publishes the fallback shape. */
    void ensureShapeForMode (int envelope, bool switchedOn);

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::function<void()> changed;
    MsegShapePublication publication;

    JUCE_DECLARE_NON_COPYABLE (EnvelopeMsegShapes)
};
