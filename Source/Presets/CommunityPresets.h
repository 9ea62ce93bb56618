#pragma once

#include "PresetQuery.h"

#include <optional>

/*  Presets installed from the online community library, one folder per preset below
    <common>/ORVANE/ORVANE/"Community Presets" (named after the install key by
    sanitiseCommunityPresetFolderName), each holding "preset.orvpreset", its sidecar,
    the catalogue's "manifest.json" and the installer's "install_state.json". The installer's
    working folder "_staging" is never listed. These presets are not part of the index: they
    are read from disk every time they are listed.

    The folders are downloaded content: their JSON files are read as regular files of bounded
    size and nesting only. Message thread (the operations keep no state).
*/
namespace orvane
{

/** The community root; empty when the shared data folder is unknown. Nothing is created. */
juce::File getCommunityPresetsFolder();

/** The folder name for an install key: trimmed, every character outside A-Z, a-z, 0-9, ".",
    "_" and "-" made "_", runs of dots made one dot, and no dot at either end; may be empty.
*/
juce::String sanitiseCommunityPresetFolderName (const juce::String& installKey);

/** A string property's text, a number's or boolean's text form; empty for anything else. */
juce::String jsonPropertyToString (const juce::var& object, const juce::Identifier& property);

/** jsonPropertyToString of a value already read from its object. */
juce::String jsonValueToString (const juce::var& value);

/** The texts of an array property: strings as they are, objects by their first non-empty
    "slug", "name" or "label", void elements skipped, other values by their text form.
*/
juce::StringArray readJsonLabelList (const juce::var& object, const juce::Identifier& property);

/** The text readJsonLabelList gives one element of the list; nothing for an element it skips. */
std::optional<juce::String> readJsonLabel (const juce::var& element);

/** Appends readJsonLabelList of the property, then the property itself when it is a single
    string, number or boolean.
*/
void appendJsonLabels (const juce::var& object, const juce::Identifier& property, juce::StringArray& labels);

/** The record of one installed preset (source Installed, pack "Installed"), or a default
    record with the reason ("missing manifest.json", ...) in reason when given.
*/
PresetInfo readInstalledCommunityEntry (const juce::File& folder, const juce::String& key, juce::String* reason = nullptr);

/** Every usable installed preset, by name; skipped folders add "<key>: <reason>" to reasons. */
std::vector<PresetInfo> listInstalledCommunityPresets (juce::StringArray* reasons = nullptr);

/** The installed presets next/previous step through for a query (filterCommunityPresetRecords);
    every skipped folder's reason goes to the debug log.
*/
std::vector<PresetInfo> buildCommunityNavigationList (const PresetQuery& query);

} // namespace orvane
