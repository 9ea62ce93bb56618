/*
 * Checks how library presets are turned into seed entries and scored against an analysed prompt.
 * Presets are first reduced to entries, which the ranking then compares by type tags, character
 * tags and closeness of analysis. The ranking tests skip that first step and build entries by
 * hand, so every score can be worked out from the numbers in the table. Entries that score nothing
 * are left out, and the rest come back best first up to a fixed limit.
 */
#include "Genesis/Planner/LibrarySeedRanking.h"

#include "Genesis/Prompt/PromptAnalysis.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
// The three targets are the same for every prompt, so the analysis part of a score depends only on
// the entry. The expected scores below are worked from 0.7, 0.2 and 0.9; changing one here changes
// them.
PromptAnalysis prompt (GenesisSoundRole role, juce::StringArray descriptors = juce::StringArray ("generated"))
{
    PromptAnalysis analysis;
    analysis.soundType = role;
    analysis.descriptors = std::move (descriptors);
    analysis.brightness = 0.7f;
    analysis.movement = 0.2f;
    analysis.bassEnergy = 0.9f;
    return analysis;
}

// With the analysis left at zero an entry earns no closeness points, so its score comes from tags
// alone.
LibrarySeedEntry entry (const char* name, juce::StringArray types = {}, juce::StringArray characters = {},
                        float brightness = 0.0f, float movement = 0.0f, float bassEnergy = 0.0f)
{
    LibrarySeedEntry e;
    e.name = name;
    e.tags.type = std::move (types);
    e.tags.character = std::move (characters);
    e.analysis.brightness = brightness;
    e.analysis.movement = movement;
    e.analysis.bassEnergy = bassEnergy;
    return e;
}
} // namespace

TEST (LibrarySeedRanking, EntriesCopyWhatSeedingNeedsInLibraryOrder)
{
    // The first preset fills each field that should be carried over, while the second has just a
    // name and serves to check that order is kept.
    std::vector<orvane::PresetInfo> presets (2);
    presets[0].file = juce::File ("/presets/Deep Bass.orvpreset");
    presets[0].name = "Deep Bass";
    presets[0].author = "Someone";
    presets[0].description = "Low and round";
    presets[0].tags.type = juce::StringArray ("Bass");
    presets[0].tags.character = juce::StringArray ("warm");
    presets[0].analysis.brightness = 0.25f;
    presets[0].analysis.lfoCount = 2;
    presets[0].source = orvane::PresetSourceType::Pack;
    presets[0].packId = "DeepPack";
    presets[0].macroSnapshot = { { "Cutoff", 0.5f }, { "Drive", 0.1f } };
    presets[1].name = "Second";

    const auto entries = collectLibrarySeedEntries (presets);
    ASSERT_EQ (entries.size(), 2);
    const auto& first = entries.getReference (0);
    EXPECT_EQ (first.file, juce::File ("/presets/Deep Bass.orvpreset").getFullPathName());
    EXPECT_EQ (first.name, "Deep Bass");
    EXPECT_EQ (first.author, "Someone");
    EXPECT_EQ (first.description, "Low and round");
    EXPECT_EQ (first.tags.type, juce::StringArray ("Bass"));
    EXPECT_EQ (first.tags.character, juce::StringArray ("warm"));
    EXPECT_FLOAT_EQ (first.analysis.brightness, 0.25f);
    EXPECT_EQ (first.analysis.lfoCount, 2);
    // The source is held as a plain int in the entry, hence the cast of the enum.
    EXPECT_EQ (first.source, (int) orvane::PresetSourceType::Pack);
    EXPECT_EQ (first.packId, "DeepPack");
    // Only the names of the macros are kept, in snapshot order; their values are not.
    EXPECT_EQ (first.macroNames, juce::StringArray ({ "Cutoff", "Drive" }));
    EXPECT_EQ (entries.getReference (1).name, "Second");

    EXPECT_TRUE (collectLibrarySeedEntries ({}).isEmpty());
}

TEST (LibrarySeedRanking, TagsAndAnalysisMakeTheScore)
{
    struct Case
    {
        const char* what;
        PromptAnalysis analysis;
        LibrarySeedEntry entry;
        float score;        // 0: not returned
        juce::StringArray reasons;
    };

    // Each matching type tag is worth 3 and each character match 1, ignoring case, so Bass and
    // bass give 6 and lead adds nothing. In the third row one type match plus three character
    // matches also gives 6, with reasons in descriptor order. Closeness adds 1 / (1 + difference)
    // for each of three values: 3 for an exact match, and about 0.588 + 0.556 + 0.526 = 1.670 for
    // differences of 0.7, 0.8 and 0.9.
    const Case cases[] = {
        { "two type tags naming the role", prompt (roleBass), entry ("a", { "Bass", "bass", "lead" }), 6.0f,
          { "type match", "type match" } },
        { "the stand-in descriptor", prompt (roleLead), entry ("b", {}, { "Generated" }), 1.0f, { "character match: generated" } },
        { "descriptors in their order, each matching tag", prompt (rolePad, { "warm", "wide" }),
          entry ("c", { "Pad" }, { "wide", "WARM", "warm" }), 6.0f,
          { "type match", "character match: warm", "character match: warm", "character match: wide" } },
        { "an analysis equal to the prompt's targets", prompt (roleLead), entry ("d", {}, {}, 0.7f, 0.2f, 0.9f), 3.0f, {} },
        { "an analysis one step off everywhere", prompt (roleLead), entry ("e", {}, {}, 0.0f, 1.0f, 0.0f),
          1.0f / 1.7f + 1.0f / 1.8f + 1.0f / 1.9f, {} },
        { "no analysis and no matching tag", prompt (roleLead), entry ("f", { "Pad" }, { "dark" }), 0.0f, {} },
        { "an analysis too small to count", prompt (roleLead), entry ("g", {}, {}, 0.00004f, 0.00004f, 0.0f), 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto matches = rankLibrarySeeds (c.analysis, { c.entry });

        // A zero score is expected as an empty result, so the row ends here; the checks below need
        // an element to look at.
        if (c.score == 0.0f)
        {
            EXPECT_TRUE (matches.isEmpty());
            continue;
        }

        ASSERT_EQ (matches.size(), 1);
        EXPECT_NEAR (matches[0].score, c.score, 1.0e-5f);
        EXPECT_EQ (matches[0].reasons, c.reasons);
        EXPECT_EQ (matches[0].name, c.entry.name);
    }

    // An analysis equal to the targets alone clears the panel's threshold of 2.5.
    EXPECT_GE (rankLibrarySeeds (prompt (roleLead), { entry ("d", {}, {}, 0.7f, 0.2f, 0.9f) })[0].score, 2.5f);
}

TEST (LibrarySeedRanking, AtMostTheEightBestComeBackBestFirst)
{
    juce::Array<LibrarySeedEntry> entries;
    entries.add (entry ("no match"));

    // Scores 1 .. 20 by character matches, shuffled by a fixed stride.
    for (int i = 0; i < 20; ++i)
    {
        // 7 and 20 share no factor, so the twenty values of i give each count from 1 to 20 once,
        // in the order 1, 8, 15, 2 and so on. No two scores tie, which leaves just one correct
        // order.
        const auto matches = (i * 7) % 20 + 1;
        juce::StringArray characters;
        for (int m = 0; m < matches; ++m)
            characters.add ("generated");
        // The name repeats the score, so the check below can tell which entry came back. The
        // pointer into the temporary string is valid only during this call, and entry copies the
        // text before it ends.
        entries.add (entry (juce::String (matches).toRawUTF8(), {}, characters));
    }

    const auto matches = rankLibrarySeeds (prompt (roleLead), entries);
    ASSERT_EQ (matches.size(), maxLibrarySeedMatches);

    for (int i = 0; i < matches.size(); ++i)
    {
        SCOPED_TRACE (i);
        // The first match must score 20 and each later one exactly one less, so a skipped or
        // swapped entry fails at its own position.
        EXPECT_FLOAT_EQ (matches[i].score, (float) (20 - i));
        EXPECT_EQ (matches[i].name, juce::String (20 - i));
    }
}
