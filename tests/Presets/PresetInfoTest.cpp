/*
 * Checks the plain data of a preset record without an index or a scan: how sources are turned into
 * text and back, how tag lists are cleaned, and when an analysis is empty or a record loadable.
 * Most cases are small tables, so a new spelling or field is covered by adding a row. Only the
 * loadable check touches the disk, inside a sandbox.
 */
#include "Presets/PresetInfo.h"

#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST (PresetSourceText, ReadsEveryAcceptedSpellingAndFallsBackToUser)
{
    struct Case { const char* text; PresetSourceType expected; };
    // Case and outer spaces are ignored, but the whole word must match: "factory presets" is not
    // Factory. Numbers are not read either, so "5" gives User although 5 is the value of
    // OnlineCatalog.
    const Case cases[] = {
        { "Factory", PresetSourceType::Factory },
        { "  COMMUNITY ", PresetSourceType::OnlineCatalog },
        { "online", PresetSourceType::OnlineCatalog },
        { "OnlineCatalog", PresetSourceType::OnlineCatalog },
        { "COMMUNITYINSTALLED", PresetSourceType::Installed },
        { "installedCommunity", PresetSourceType::Installed },
        { "pack", PresetSourceType::Pack },
        { "Favorites", PresetSourceType::Favorites },
        { "recents", PresetSourceType::Recents },
        { "storecatalog", PresetSourceType::StoreCatalog },
        { "", PresetSourceType::User },
        { "factory presets", PresetSourceType::User },
        { "favourites", PresetSourceType::User },
        { "5", PresetSourceType::User },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (presetSourceFromString (c.text), c.expected);
    }
}

TEST (PresetSourceText, WritesEachSourceAndUserOutsideTheRange)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "Factory" }, { 1, "User" }, { 2, "Pack" }, { 3, "Favorites" }, { 4, "Recents" },
        { 5, "OnlineCatalog" }, { 6, "Installed" }, { 7, "StoreCatalog" }, { 8, "User" }, { -1, "User" },
    };

    for (const auto& [value, text] : cases)
    {
        SCOPED_TRACE (value);
        EXPECT_EQ (presetSourceToString ((PresetSourceType) value), text);

        // Values outside the range are written as User and so would read back as 1, not as
        // themselves.
        if (value >= 0 && value <= 7)
        {
            EXPECT_EQ ((int) presetSourceFromString (text), value) << "the written text reads back";
        }
    }
}

TEST (PresetTagLists, TagListsKeepTheFirstSpellingInOrder)
{
    // Entries are trimmed before they are compared: "  Dark" stays as "Dark", "dark" is its
    // duplicate, and "WARM " and "warm" fall to "Warm". The empty entry is dropped.
    juce::StringArray tags { "  Dark", "", "dark", "Warm", "WARM ", "warm" };
    normaliseTagList (tags);
    EXPECT_EQ (tags, juce::StringArray ({ "Dark", "Warm" }));
}

TEST (PresetTagLists, SortedListsAreTrimmedSortedAndUniqueIgnoringCase)
{
    juce::StringArray entries { "b", "A ", "a", "" };
    normaliseSortedStringList (entries);
    ASSERT_EQ (entries.size(), 2);
    // Either "A" or "a" may survive, so the check leaves the case open.
    EXPECT_TRUE (entries[0].equalsIgnoreCase ("a"));
    EXPECT_EQ (entries[1], "b");
}

TEST (PresetTagLists, AllTagsKeepsDuplicatesAcrossLists)
{
    TagSet tags;
    tags.type = { "Bass" };
    tags.genre = { "Techno" };
    tags.freeform = { "Bass" };
    // The order is type, genre, freeform, and Bass is reported once for each list that holds it.
    EXPECT_EQ (tags.allTags(), juce::StringArray ({ "Bass", "Techno", "Bass" }));
}

TEST (PresetRecord, AnAnalysisIsEmptyOnlyWhenEverythingIsZero)
{
    EXPECT_TRUE (PresetAnalysis().isEmpty());

    // One change per entry, made to a fresh analysis in the loop, so a field that isEmpty forgot
    // cannot hide behind another. A macro list holding just 0 counts as content, since it is the
    // entry that matters and not its value.
    const std::function<void (PresetAnalysis&)> changes[] = {
        [] (auto& a) { a.wtSets.add ("Basic Shapes"); },
        [] (auto& a) { a.macroUsed.push_back (0); },
        [] (auto& a) { a.forgeUsed = true; },
        [] (auto& a) { a.msegCount = 1; },
        [] (auto& a) { a.polyphony = std::numeric_limits<float>::quiet_NaN(); },
        [] (auto& a) { a.brightness = -0.0f; },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        SCOPED_TRACE (i);
        PresetAnalysis analysis;
        changes[i] (analysis);
        EXPECT_EQ (analysis.isEmpty(), i == 5) << "-0 is zero, NaN is not";
    }
}

TEST (PresetRecord, IsLoadableNeedsANamedExistingFile)
{
    const orvane::test::TestSandbox sandbox;
    const juce::File folder (sandbox.getRoot().string());
    const auto file = folder.getChildFile ("Pad.orvpreset");
    ASSERT_TRUE (file.replaceWithText ("x"));

    PresetInfo record;
    record.file = file;
    record.name = "Pad";
    EXPECT_TRUE (record.isLoadable());

    record.name.clear();
    EXPECT_FALSE (record.isLoadable()) << "an empty name";

    // The name is restored first, so that the folder alone can be the reason for the refusal.
    record.name = "Pad";
    record.file = folder;
    EXPECT_FALSE (record.isLoadable()) << "a folder";

    record.file = file;
    ASSERT_TRUE (file.deleteFile());
    // The record itself is unchanged since it was loadable, so the answer must come from the disk
    // at the time of the call.
    EXPECT_FALSE (record.isLoadable()) << "a deleted file";
}

TEST (PresetRecord, CopiesAreDeepAndMovesEmptyTheSource)
{
    PresetInfo original;
    original.name = "Pluck";
    original.tags.type = { "pluck" };
    original.macroSnapshot.push_back ({ "Cutoff", 0.5f });
    original.generated.emplace().sourcePresetIds = { "a", "b" };

    auto copy = original;
    // If the copy shared this part with the original, the original would count three ids below.
    copy.generated->sourcePresetIds.add ("c");
    copy.tags.type.add ("keys");
    EXPECT_EQ (original.generated->sourcePresetIds.size(), 2);
    EXPECT_EQ (original.tags.type.size(), 1);

    auto moved = std::move (original);
    EXPECT_EQ (moved.name, "Pluck");
    // Reading the moved-from record is intended here: its name, tags and macros must be empty, not
    // merely valid.
    EXPECT_TRUE (original.name.isEmpty());
    EXPECT_TRUE (original.tags.type.isEmpty());
    EXPECT_TRUE (original.macroSnapshot.empty());
}
