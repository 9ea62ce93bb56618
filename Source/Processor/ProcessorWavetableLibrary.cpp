/*
 * Brings wavetable files on disk into the registry, by scanning the user's library folders or by
 * importing one file. A scan builds its two file lists afresh, and only after registering the
 * tables does it rebuild the registry's list and notify listeners. Both ways use
 * makeUserWavetableEntry, whose id lets an import recognise a file already registered.
 */
#include "CopperWrenAudioProcessor.h"

#include "Platform/FileAccess.h"
#include "Wavetables/WavetableLibraryFiles.h"

// The wavetable files the processor offers besides its computed tables: Native Factory packs,
// generated tables and the user's library. Message thread.

void CopperWrenAudioProcessor::loadNativeFactoryPacks()
{
    ::loadNativeFactoryPacks (wavetableRegistry, getCatalogWavetablesFolder());
}

void CopperWrenAudioProcessor::scanUserWavetableLibrary()
{
    const auto library = getUserLibraryFolder();
    const auto wavetables = library.getChildFile ("Wavetables");
    const auto forge = library.getChildFile ("Forge");

    for (const auto& folder : { wavetables, forge })
        if (! folder.isDirectory())
            folder.createDirectory();

    loadNativeFactoryPacks();
    generatedLibrary.scanGeneratedWavetables();

    userWavetableFiles.clear();

    for (const auto& file : findWavFilesIn (wavetables))
    {
        userWavetableFiles.push_back (file);
        wavetableRegistry.registerWavetable (makeUserWavetableEntry (file));
    }

    userForgePresetFiles.clear();

    for (const auto& file : forge.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (file.hasFileExtension ("orvaneforge"))
            userForgePresetFiles.push_back (file);

    // findChildFiles promises no particular order, so sorting keeps the list the same from scan to
    // scan.
    std::sort (userForgePresetFiles.begin(), userForgePresetFiles.end());

    wavetableRegistry.rebuildAvailableWavetables();
    sendChangeMessage();
}

int CopperWrenAudioProcessor::importUserWavetableFile (const juce::File& file)
{
    if (! orvane::platform::isRegularFile (file))
        return -1;

    const auto entry = makeUserWavetableEntry (file);
    auto index = wavetableRegistry.findWavetableIndexById (entry.id);

    // An index below 1 counts as not found. A file that is already registered keeps its index
    // instead of being registered twice.
    if (index < 1)
        index = wavetableRegistry.registerWavetable (entry);

    return index >= 1 && wavetableRegistry.ensureWavetableLoaded (index) ? index : -1;
}
