#pragma once

#include "Presets/PresetInfo.h"

#include <vector>

/*  The Library Seed ranking: which presets of the user's library best fit a prompt, so that
    Genesis can start from one of them instead of the neutral patch. The library's records are
    copied into LibrarySeedEntry values in one pass, then ranked by how well their type and
    character tags and their analysis values match the analysed prompt.

    Pure computation over value copies on the thread of the Genesis run.
*/
namespace orvane::intent
{

struct PromptAnalysis;

/** What ranking and seeding need of one preset record. */
struct LibrarySeedEntry
{
    juce::String file;                      // the preset file's full path
    juce::String name;
    juce::String author;
    juce::String description;
    orvane::TagSet tags;
    orvane::PresetAnalysis analysis;
    int source = 0;                         // PresetSourceType
    juce::String packId;
    juce::StringArray runtimeCapabilities;  // the preset's required runtime capabilities
    juce::StringArray macroNames;           // the name of each macro snapshot entry
};

/** An entry with its match score and the reasons that make it up. */
struct LibrarySeedMatch : LibrarySeedEntry
{
    float score = 0.0f;
    juce::StringArray reasons;              // "type match", "character match: " + descriptor
};

/** The most matches rankLibrarySeeds returns. */
constexpr int maxLibrarySeedMatches = 8;

/** One entry per record, in the same order; nothing is filtered. */
juce::Array<LibrarySeedEntry> collectLibrarySeedEntries (const std::vector<orvane::PresetInfo>& presets);

/** The entries that match the prompt at all (score above 0), best first, at most
    maxLibrarySeedMatches of them: 3 for each type tag naming the prompt's sound role, 1 for each
    character tag equal to one of its descriptors, and up to 3 for analysis values close to its
    brightness, movement and bass energy. Matches of equal score keep their list order.
*/
juce::Array<LibrarySeedMatch> rankLibrarySeeds (const PromptAnalysis& analysis, const juce::Array<LibrarySeedEntry>& entries);

} // namespace orvane::intent
