/*
 * Moves from the current preset to its neighbour in a list and loads it. The list follows the
 * active browse query or, without one, a query built from the current preset's source.
 * stepThroughPresets finds the current place in that list and walks on from there until a preset
 * can be loaded or each record has been tried once.
 */
#include "PresetManager.h"

#include "CommunityPresets.h"

#include <algorithm>

// Next and previous: stepping through the list the user is browsing, wrapping at both ends.

namespace
{
bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

std::vector<orvane::PresetInfo> PresetManager::buildNavigationList (const orvane::PresetQuery& query, const juce::String& packId) const
{
    if (query.source == orvane::PresetSourceType::Installed)
        return orvane::buildCommunityNavigationList (query);

    auto list = index->filterPresets (query).toVector();

    if (query.source == orvane::PresetSourceType::Pack && packId.isNotEmpty())
        list.erase (std::remove_if (list.begin(), list.end(), [&packId] (const auto& r) { return r.packId != packId; }), list.end());

    return list;
}

std::vector<orvane::PresetInfo> PresetManager::buildCurrentNavigationList() const
{
    if (browseQueryActive)
        return buildNavigationList (browseQuery, browsePackId);

    orvane::PresetQuery query;
    query.source = currentPreset.source;
    query.sort = orvane::QuerySort::NameAscending;
    query.allSources = currentPreset.source == orvane::PresetSourceType::Favorites
                    || currentPreset.source == orvane::PresetSourceType::Recents;

    return buildNavigationList (query, currentPreset.source == orvane::PresetSourceType::Pack ? currentPreset.packId : juce::String());
}

void PresetManager::loadNextPreset()
{
    stepThroughPresets (1);
}

void PresetManager::loadPreviousPreset()
{
    stepThroughPresets (-1);
}

void PresetManager::stepThroughPresets (int direction)
{
    recallCurrentPresetFromState();
    const auto list = buildCurrentNavigationList();
    const auto count = (int) list.size();

    if (count == 0)
        return;

    auto position = -1;

    for (int i = 0; i < count && position < 0; ++i)
        if (sameFile (list[(size_t) i].file, currentPreset.file))
            position = i;

    // Fallback when no file matches: the first record with the same source and name gives the
    // place.
    for (int i = 0; i < count && position < 0; ++i)
        if (list[(size_t) i].source == currentPreset.source && list[(size_t) i].name == currentPreset.name)
            position = i;

    // Without a place in the list, next begins at the first record and previous at the last.
    const auto start = position >= 0 ? position + direction : (direction > 0 ? 0 : count - 1);

    for (int i = 0; i < count; ++i)
    {
        // In C++ the remainder of a negative number is negative, hence the added count. Going back
        // from place 0 of 5 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4, the last record.
        const auto& record = list[(size_t) (((start + direction * i) % count + count) % count)];

        if (currentPreset.file != juce::File() && sameFile (record.file, currentPreset.file) && record.file.existsAsFile())
            continue;

        if (record.source == orvane::PresetSourceType::Installed)
        {
            // A failed load of an installed preset moves on to the next record; for other sources
            // the test comes first and the walk ends after one load.
            if (loadPreset (record, activeCompareSlot))
                return;
        }
        else if (isPresetLoadable (record))
        {
            loadPreset (record, activeCompareSlot);
            return;
        }
    }
}
