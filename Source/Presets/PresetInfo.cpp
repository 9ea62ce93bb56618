/*
 * Converts preset sources to and from their stored text, tidies string lists and answers simple
 * questions about a record. Both text conversions walk one table, so what one writes the other
 * reads back, and both fall back to User. The list functions rebuild the caller's list in place,
 * while the remaining methods only read their object.
 */
#include "PresetInfo.h"

#include <algorithm>
#include <unordered_set>

namespace orvane
{

namespace
{
    // The texts in read must be lower-case, because the lookup lower-cases its key before
    // comparing.
    struct SourceText
    {
        PresetSourceType source;
        const char* written;
        std::initializer_list<const char*> read;
    };

    const SourceText sourceTexts[] = {
        { PresetSourceType::Factory, "Factory", { "factory" } },
        { PresetSourceType::User, "User", { "user" } },
        { PresetSourceType::Pack, "Pack", { "pack" } },
        { PresetSourceType::Favorites, "Favorites", { "favorites" } },
        { PresetSourceType::Recents, "Recents", { "recents" } },
        { PresetSourceType::OnlineCatalog, "OnlineCatalog", { "onlinecatalog", "online", "community" } },
        { PresetSourceType::Installed, "Installed", { "installed", "installedcommunity", "communityinstalled" } },
        { PresetSourceType::StoreCatalog, "StoreCatalog", { "storecatalog" } },
    };
} // namespace

juce::String presetSourceToString (PresetSourceType source)
{
    for (const auto& entry : sourceTexts)
        if (entry.source == source)
            return entry.written;

    return "User";
}

PresetSourceType presetSourceFromString (const juce::String& text)
{
    // " Online " becomes "online", matches OnlineCatalog and would be written back as
    // "OnlineCatalog".
    const auto key = text.trim().toLowerCase();

    for (const auto& entry : sourceTexts)
        for (const auto* accepted : entry.read)
            if (key == accepted)
                return entry.source;

    return PresetSourceType::User;
}

void normaliseTagList (juce::StringArray& tags)
{
    juce::StringArray kept;
    std::unordered_set<juce::String> seen;

    for (const auto& tag : tags)
    {
        auto trimmed = tag.trim();

        // insert reports true only for a lower-case form not seen before, so "Bass", " bass ",
        // "Lead" becomes "Bass", "Lead".
        if (trimmed.isNotEmpty() && seen.insert (trimmed.toLowerCase()).second)
            kept.add (std::move (trimmed));
    }

    tags = std::move (kept);
}

void normaliseSortedStringList (juce::StringArray& entries)
{
    juce::StringArray kept;

    for (const auto& entry : entries)
        if (auto trimmed = entry.trim(); trimmed.isNotEmpty())
            kept.add (std::move (trimmed));

    std::sort (kept.begin(), kept.end(), [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });

    entries.clearQuick();

    // Sorting has made repeats neighbours, so comparing with the last entry kept is enough.
    // std::sort is not stable: which of "Pad" and "pad" survives is not fixed.
    for (auto& entry : kept)
        if (entries.isEmpty() || ! entries[entries.size() - 1].equalsIgnoreCase (entry))
            entries.add (std::move (entry));
}

juce::StringArray TagSet::allTags() const
{
    juce::StringArray all;

    for (const auto* list : { &type, &genre, &character, &engine, &freeform })
        all.addArray (*list);

    return all;
}

bool PresetAnalysis::isEmpty() const noexcept
{
    // Negative zero equals 0.0f and still counts as empty.
    for (const auto value : { brightness, movement, noisiness, bassEnergy, polyphony })
        if (! (value == 0.0f))
            return false;

    return lfoCount == 0 && msegCount == 0 && ! forgeUsed && macroUsed.empty() && wtSets.isEmpty();
}

bool PresetInfo::isLoadable() const
{
    // An empty path fails first, before the file system is asked.
    return file != juce::File() && file.existsAsFile() && name.isNotEmpty();
}

} // namespace orvane
