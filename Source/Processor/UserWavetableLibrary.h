#pragma once

#include "GeneratedWavetableLibrary.h"
#include "Wavetables/WavetableRegistry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/*  The wavetable files the processor offers besides its computed tables: the Native Factory
    packs below the catalogue folder, the generated tables and the user's library (its WAV
    tables and Forge presets). Message thread.
*/
class UserWavetableLibrary
{
public:
    /** onChanged is called after every rescan (the processor sends its change message). */
    UserWavetableLibrary (WavetableRegistry& registry, GeneratedWavetableLibrary& generated, std::function<void()> onChanged);

    /** Registers every table of the Native Factory packs below the catalogue folder. */
    void loadNativeFactoryPacks();

    /** Creates the user library's folders, rescans the packs and the generated tables, registers
        the user's WAV files, lists the Forge presets and calls onChanged.
    */
    void scan();

    /** Makes one WAV file selectable where it lies (nothing is copied) and loads it; its table
        index, or -1 when it is not a readable table.
    */
    int importFile (const juce::File& file);

    const std::vector<juce::File>& getWavetableFiles() const noexcept { return wavetableFiles; }
    const std::vector<juce::File>& getForgePresetFiles() const noexcept { return forgePresetFiles; }

private:
    WavetableRegistry& registry;
    GeneratedWavetableLibrary& generated;
    std::function<void()> onChanged;
    std::vector<juce::File> wavetableFiles, forgePresetFiles;
};
