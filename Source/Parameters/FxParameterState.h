#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The FX modules' parameters in the processor's parameter state: capturing a module's values
    into its module state, resetting and seeding lanes, and reading or writing one value.

    Module states keep values under fixed-chain ids ("DIST_DRIVE"), never under per-lane ids,
    so a state does not depend on the lane it was captured from. Every function skips ids the
    parameter state does not know and reports nothing. Message thread.
*/
namespace orvane::params
{

/** Sets "type", then the module's current values at the lane (in their own units, as doubles)
    under their fixed-chain ids. A lane outside 0..7 runs the lane-less capture instead.
*/
void captureModuleStateParameters (const juce::AudioProcessorValueTreeState& parameters, const juce::String& typeName,
                                   int lane, juce::ValueTree& moduleState);

/** Sets "type", then the values of the type's lane-less parameters under their own ids. */
void captureLegacyModuleStateParameters (const juce::AudioProcessorValueTreeState& parameters,
                                         const juce::String& typeName, juce::ValueTree& moduleState);

/** Stores one lane-less parameter's value under its id; nothing when the id is unknown. */
void captureLegacyParameterValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& fixedChainId,
                                  juce::ValueTree& moduleState);

/** Every per-lane parameter of the ten rack types, on all eight lanes, back to its default,
    silently. The ORVANE EQ lane parameters are left alone.
*/
void resetRorizorozSlotParametersToDefaults (juce::AudioProcessorValueTreeState& parameters);

/** Copies a type's lane-less parameter values onto its per-lane parameters at one lane, silently. */
void copyLegacyFxParametersToSlot (juce::AudioProcessorValueTreeState& parameters, const juce::String& typeName, int lane);

/** Sets a parameter from a value in its own units, limited to its range, without telling the
    host or the parameter's listeners. The raw value the audio side reads and the stored state
    follow at once, so the next state capture holds the value.
*/
void setParameterPlainValueSilently (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                                     float plainValue);

/** Sets a parameter from a value in its own units, limited to its range, notifying the host,
    only when its normalised value moves by more than 1e-6.
*/
void setParameterPlainValueClamped (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                                    float plainValue);

/** The same rule for a parameter at hand; nothing for a null parameter or a NaN. */
void setParameterPlainValueClamped (juce::RangedAudioParameter* parameter, double plainValue);

/** True when the parameter exists and its value in its own units is above 0.5. */
bool isBoolParameterOn (const juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);

/** Whether the id occurs in the document: as an element's tag name, as the value of its "id"
    or "ID" attribute, or as an attribute name; children are searched depth first.
*/
bool xmlContainsId (const juce::XmlElement& element, const juce::String& id);

/** Whether a tree or any of its descendants has the property "id" equal to the id. */
bool valueTreeContainsId (const juce::ValueTree& tree, const juce::String& id);

} // namespace orvane::params
