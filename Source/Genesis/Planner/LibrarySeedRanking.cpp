/*
 * Copies preset records into plain entries and scores each against a prompt by tags and by
 * distance between analysis values. Scoring also records the reasons for tag matches, though not
 * for analysis closeness. Entries scoring 0 are dropped, the rest are sorted and the list is cut,
 * in that order, so the cut removes the weakest.
 */
#include "LibrarySeedRanking.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <cmath>

namespace orvane::intent
{

namespace
{
constexpr float typeMatchScore = 3.0f;
constexpr float characterMatchScore = 1.0f;
/** An analysis whose brightness, movement and bass energy add up to no more than this is absent. */
constexpr float absentAnalysis = 0.0001f;

float closeness (float value, float target)
{
    // Equal values give 1 and a distance of 1 gives 0.5; the result never reaches 0 for finite
    // input.
    return 1.0f / (std::abs (value - target) + 1.0f);
}

LibrarySeedMatch scoreEntry (const PromptAnalysis& prompt, const LibrarySeedEntry& entry)
{
    LibrarySeedMatch match;
    // Assigns the entry part alone; score and reasons keep their initial values.
    static_cast<LibrarySeedEntry&> (match) = entry;
    const auto roleWord = genesisSoundRoleName (prompt.soundType);

    for (const auto& type : entry.tags.type)
        if (type.equalsIgnoreCase (roleWord))
        {
            match.score += typeMatchScore;
            match.reasons.add ("type match");
        }

    // Each matching pair counts, so a descriptor or tag listed twice scores twice.
    for (const auto& descriptor : prompt.descriptors)
        for (const auto& character : entry.tags.character)
            if (character.equalsIgnoreCase (descriptor))
            {
                match.score += characterMatchScore;
                match.reasons.add ("character match: " + descriptor);
            }

    const auto& a = entry.analysis;

    // Without this test an unanalysed preset would earn points for closeness to 0. Any entry that
    // passes it scores above 0 and stays in the ranking even with no matching tag.
    if (a.brightness + a.movement + a.bassEnergy > absentAnalysis)
        match.score += closeness (a.brightness, prompt.brightness) + closeness (a.movement, prompt.movement)
                       + closeness (a.bassEnergy, prompt.bassEnergy);

    return match;
}
} // namespace

juce::Array<LibrarySeedEntry> collectLibrarySeedEntries (const std::vector<orvane::PresetInfo>& presets)
{
    juce::Array<LibrarySeedEntry> entries;
    entries.ensureStorageAllocated ((int) presets.size());

    for (const auto& preset : presets)
    {
        LibrarySeedEntry entry;
        entry.file = preset.file.getFullPathName();
        entry.name = preset.name;
        entry.author = preset.author;
        entry.description = preset.description;
        entry.tags = preset.tags;
        entry.analysis = preset.analysis;
        entry.source = (int) preset.source;
        entry.packId = preset.packId;

        for (const auto& macro : preset.macroSnapshot)
            entry.macroNames.add (macro.name);

        entries.add (std::move (entry));
    }

    return entries;
}

juce::Array<LibrarySeedMatch> rankLibrarySeeds (const PromptAnalysis& analysis, const juce::Array<LibrarySeedEntry>& entries)
{
    juce::Array<LibrarySeedMatch> matches;

    for (const auto& entry : entries)
        if (auto match = scoreEntry (analysis, entry); match.score > 0.0f)
            matches.add (std::move (match));

    std::stable_sort (matches.begin(), matches.end(),
                      [] (const LibrarySeedMatch& a, const LibrarySeedMatch& b) { return a.score > b.score; });

    // JUCE clips the range to the array: 11 matches lose the last three, and 8 or fewer lose none.
    matches.removeRange (maxLibrarySeedMatches, matches.size());

    return matches;
}

} // namespace orvane::intent
