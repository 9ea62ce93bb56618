#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/*  The explicit migrations of an older saved state into the current form, and the small tree
    and XML queries the restore makes before it replaces the parameter state. They work on the
    tree or XML they are given and on single parameters; the restore runs them on its thread.
*/
namespace StateMigrations
{

/** The per-slot FX lane parameters whose presence tells that a state was saved after the FX
    slots existed.
*/
extern const std::array<const char*, 7> laneParameterIds;

/** True when the element or any descendant names the id: as its tag name, as the value of its
    "id" or "ID" attribute, or as the name of one of its attributes.
*/
bool xmlMentions (const juce::XmlElement& element, const juce::String& id);

/** True when the XML mentions any of the lane parameter ids. */
bool xmlHasLaneParameters (const juce::XmlElement& element);

/** True when the tree has a direct "PARAM" child whose "id" is the id. */
bool treeHasParameter (const juce::ValueTree& tree, const juce::String& id);

/** Appends a "PARAM" child {"id", "value"} without undo. */
void appendParameterToTree (juce::ValueTree tree, const juce::String& id, double value);

/** Adds the grain parameters a state saved before the grain engine lacks, with their
    defaults: the 14 of oscillator 1, the 14 of oscillator 2, then MOD1_GRAIN_DST ..
    MOD32_GRAIN_DST. Returns how many "PARAM" children were added.
*/
int addMissingGrainParameters (juce::ValueTree tree);

/** Makes the stored values of the tree's "PARAM" children safe to load into the parameter
    state: a value that is not a finite number becomes the parameter's default, a finite one is
    limited to the parameter's range. Children naming no parameter are left alone. Returns how
    many values were changed.
*/
int sanitiseParameterValues (juce::ValueTree tree, juce::AudioProcessorValueTreeState& parameters);

/** The FX-slot destination of a destination code of the old fixed FX chain; every other code
    maps to itself.
*/
int mapLegacyModDestination (int destination) noexcept;

/** True for the FX-slot destination codes (134..182 and 223..246). */
bool isFxSlotDestination (int destination) noexcept;

} // namespace StateMigrations
