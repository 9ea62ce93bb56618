#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PresetManager;

namespace orvane::intent
{

/** The neutral starting patch of a Create run, or why there is none. */
struct InitStateResult
{
    bool ok = false;
    juce::ValueTree state;          // invalid when ok is false
    juce::String source;            // "factory_init_preset_dahdsr" or "processor_parameter_defaults_from_createLayout"
    juce::StringArray notes;        // in the order they were added; none for the factory preset
    juce::String error;             // the failure message when ok is false
};

/*  Builds the INIT state Genesis creates from, independent of the loaded sound: the factory
    preset named "INIT" with its four envelopes forced to DAHDSR and their MSEG shapes removed,
    else a flat tree of every ranged parameter's default in real units, its envelopes also DAHDSR. Reads the preset index's
    records, the parameter list and the state tree's type; changes nothing. Message thread.
*/
InitStateResult buildInitState (const PresetManager& presets, juce::AudioProcessorValueTreeState& parameters);

/** Writes value into the first child of a preset-form tree whose "id" (else "ID") equals the
    parameter id: into its "value", or "Value" when only that one exists. No match, no write.
*/
void setParameterValueInTree (juce::ValueTree& state, const juce::String& parameterId, float value);

/** Sets the four envelope mode switches of a tree to DAHDSR (the children of the preset form,
    the root properties of the defaults form) and removes the four MSEG shape texts from its root.
*/
void resetInitEnvelopeModes (juce::ValueTree& state);

/** The preset form of a defaults-form tree: one "PARAM" child (its "id" and "value") per numeric
    root property, in property order, other root properties kept; a tree with children, or an
    invalid one, comes back as it is. A whole sound loads from it through the canonical restore,
    which reads parameter values from children only.
*/
juce::ValueTree makePresetFormState (const juce::ValueTree& state);

/** "sha256:" and the SHA-256 of the value's single-line JSON text (orvane::json). */
juce::String jsonDigest (const juce::var& value);

} // namespace orvane::intent
