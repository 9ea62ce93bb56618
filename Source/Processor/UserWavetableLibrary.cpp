/*
 * Fills the registry from the packs, the generated tables and the user's folder, and keeps the
 * user's files as two lists. scan tells the listener last, once the lists and the registry's
 * available tables are rebuilt. importFile adds a single table without a rescan, a list entry or a
 * call to onChanged.
 */
#include "UserWavetableLibrary.h"

#include "Platform/FileAccess.h"
#include "Wavetables/WavetableLibraryFiles.h"

#include "Wavetables/ContentFolders.h"

#include <algorithm>

UserWavetableLibrary::UserWavetableLibrary (WavetableRegistry& registryToUse, GeneratedWavetableLibrary& generatedToUse,
                                            std::function<void()> changed)
    : registry (registryToUse), generated (generatedToUse), onChanged (std::move (changed))
{
}

// The leading :: picks the free function of the same name, which the member would otherwise hide.
void UserWavetableLibrary::loadNativeFactoryPacks()
{
    ::loadNativeFactoryPacks (registry, getCatalogWavetablesFolder());
}

void UserWavetableLibrary::scan()
{
    const auto library = getUserLibraryFolder();
    const auto wavetables = library.getChildFile ("Wavetables");
    const auto forge = library.getChildFile ("Forge");

    for (const auto& folder : { wavetables, forge })
        if (! folder.isDirectory())
            folder.createDirectory();

    loadNativeFactoryPacks();
    generated.scanGeneratedWavetables();

    wavetableFiles.clear();

    for (const auto& file : findWavFilesIn (wavetables))
    {
        wavetableFiles.push_back (file);
        registry.registerWavetable (makeUserWavetableEntry (file));
    }

    forgePresetFiles.clear();

    for (const auto& file : forge.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (file.hasFileExtension ("orvaneforge"))
            forgePresetFiles.push_back (file);

    // Sorting gives the presets a stable order, whatever order the directory listing had.
    std::sort (forgePresetFiles.begin(), forgePresetFiles.end());

    registry.rebuildAvailableWavetables();
    onChanged();
}

int UserWavetableLibrary::importFile (const juce::File& file)
{
    if (! orvane::platform::isRegularFile (file))
        return -1;

    const auto entry = makeUserWavetableEntry (file);
    // Looking the id up first keeps a file that is already known from being registered twice.
    auto index = registry.findWavetableIndexById (entry.id);

    if (index < 1)
        index = registry.registerWavetable (entry);

    // Only indices from 1 up count as a table here, so 0 is a failure too and becomes -1.
    return index >= 1 && registry.ensureWavetableLoaded (index) ? index : -1;
}
