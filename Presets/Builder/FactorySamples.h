#pragma once

#include <juce_core/juce_core.h>

/*  The samples of the factory library, synthesised by the builder itself: nothing is recorded
    or downloaded. Each kind is a short mono 48 kHz WAV, deterministic, peaking at -3 dBFS.
*/
namespace orvane::factory
{

/** The kinds writeSynthesisedSample knows: "tine" (a struck metal tine at C4, decaying),
    "choir" (a breathy sung vowel at C3, steady and loopable), "soprano" (the same vowel sung at C4, with less breath).
*/
juce::StringArray sampleKinds();

/** Writes the kind's sample to file; false for an unknown kind or a failed write. */
bool writeSynthesisedSample (const juce::String& kind, const juce::File& file);

} // namespace orvane::factory
