#pragma once

#include "WavetableRegistry.h"

/*  Wavetables that live as WAV files: the Native Factory packs below the shared catalogue
    folder, each described by a "manifest.json", and the user's library below the Documents
    folder (WAV tables in "Wavetables", Forge presets in "Forge").

    These functions find the files and register them in the registry, which reads a table's
    audio only when it is first selected. Manifests are outside input: a manifest is read only
    when it is a regular file of at most maxManifestBytes, and an item's file only when its path
    is relative, free of "..", and names a file inside the pack's folder. Folder walks do not
    follow links.

    Message thread.
*/

/** <common application data>/ORVANE/ORVANE/Catalog/Wavetables; empty when unknown. */
juce::File getCatalogWavetablesFolder();

/** <Documents>/ORVANE/User Library; its children "Wavetables" and "Forge" hold the user's files. */
juce::File getUserLibraryFolder();

/** True when the trimmed, lower-cased text contains "replace with", "wavetable name", "dummy"
    or "placeholder": the scaffold names of an unfinished pack.
*/
bool isPlaceholderWavetableName (const juce::String& text);

/** The trimmed non-empty levels ("Uncategorised" when none), under "Factory", "Native Factory"
    unless they already start with those two (in any case).
*/
juce::StringArray makeNativeFactoryCategoryPath (const juce::StringArray& rawLevels);

/** "Factory", "Native Factory", then the folder levels of the relative path, or "Uncategorised"
    when it has none.
*/
juce::StringArray makeCategoryPathFromRelativeFile (const juce::String& relativePath);

/** The largest "manifest.json" that is read. */
inline constexpr juce::int64 maxManifestBytes = 1024 * 1024;

/** Registers every table of every pack below catalogueFolder (creating the folder when it does
    not exist), then rebuilds the slots. Problems of a manifest or an item are recorded in the
    registry's messages and the scan carries on.
*/
void loadNativeFactoryPacks (WavetableRegistry& registry, const juce::File& catalogueFolder);

/** The registry entry of a user WAV file: "user:wavetable:" + full path, category "User",
    "Wavetables".
*/
WavetableRegistryEntry makeUserWavetableEntry (const juce::File& file);

/** The WAV files (any letter case of ".wav") directly inside a folder, links not followed, in
    name order.
*/
juce::Array<juce::File> findWavFilesIn (const juce::File& folder);
