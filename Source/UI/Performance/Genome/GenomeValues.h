#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

struct WavetableRegistryEntry;

/*  How genome nodes drag and what their readouts say. Message thread; pure apart from
    reading the parameter handed in.
*/
namespace orvane::performance
{

/** What a drag needs of the node it began on. */
struct GenomeDragStart
{
    juce::String controlType;
    float startValue = 0.0f; // normalised, at the press
    int choiceCount = 0;
};

/** The parameter's normalised value for a drag of delta (normalised) from the press:
    choices land on whole choices, a toggle flips once whatever the delta, a bipolar control
    snaps to zero within a small detent, others follow the range's own interval.
*/
float genomeDragValue (const juce::RangedAudioParameter& parameter, const GenomeDragStart& start, float delta);

/** "Mode 3 / 7", "Slot 12 / 64", "Pattern 2 / 5" for the ids that read so; empty otherwise. */
juce::String formatGenomeChoiceText (const juce::String& parameterId, float realValue,
                                     const juce::RangedAudioParameter* parameter);

/** Percent readouts of the wavetable position and unison shaping, "N bits" for bit depths;
    empty for other ids. Per-slot ids match by their ending ("rorizoroz_0_dist_bitdepth").
*/
juce::String formatGenomeValueText (const juce::String& parameterId, float realValue);

/** 0..1 as a whole percent: "56%". */
juce::String formatPercentText (float value);

/** A registry entry's short name: its display name (or id), after the last '/', trimmed. */
juce::String wavetableEntryDisplayName (const WavetableRegistryEntry& entry);

} // namespace orvane::performance
