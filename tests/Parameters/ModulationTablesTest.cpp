/*
 * Pins the modulation source and destination tables together with the choice lists and look-ups
 * built on them. Source ids equal their table positions, while destination codes run from 0 to 246
 * with a gap at 54..56, so code and table position part ways after the gap. The choice lists must
 * still be indexable by id or code, and the remaining tests cover look-up misses, the split of
 * codes into kinds, and the category order.
 */
#include "Parameters/ModulationTables.h"

#include <gtest/gtest.h>

#include <set>

TEST (ModulationTables, SourceTableHas26EntriesInIdOrder)
{
    // A wrong size stops the test here, before the fixed positions below are read.
    ASSERT_EQ (ModSourceTable.size(), 26u);

    for (size_t i = 0; i < ModSourceTable.size(); ++i)
        EXPECT_EQ (ModSourceTable[i].id, (int) i);

    EXPECT_STREQ (ModSourceTable[0].name, "Off");
    EXPECT_STREQ (ModSourceTable[9].name, "LFO5");
    EXPECT_STREQ (ModSourceTable[24].name, "Delta Mod");
    EXPECT_EQ (ModSourceTable[25].colour, 0xFF00AEEFu);
}

TEST (ModulationTables, SourceChoiceListIsIndexedBySourceId)
{
    const auto names = makeModSourceChoiceNames();
    ASSERT_EQ (names.size(), 26);
    EXPECT_EQ (names[0], "Off");
    EXPECT_EQ (names[5], "Amp Env");
    EXPECT_EQ (names[25], "Mod Wheel");
}

TEST (ModulationTables, DestinationTableHas244DistinctCodesWithoutTheGap)
{
    ASSERT_EQ (ModDestinationTable.size(), 244u);

    // The set drops duplicates, so 244 entries left means 244 distinct codes. Codes 0..246 are 247
    // numbers; less the three in the gap that is 244, so no other code can be absent.
    std::set<int> codes;
    for (const auto& entry : ModDestinationTable)
        codes.insert (entry.id);

    EXPECT_EQ (codes.size(), 244u);
    EXPECT_EQ (*codes.begin(), 0);
    EXPECT_EQ (*codes.rbegin(), 246);

    for (int code : { 54, 55, 56 })
        EXPECT_EQ (codes.count (code), 0u) << code;
}

TEST (ModulationTables, DestinationChoiceListIsIndexedByCode)
{
    const auto names = makeModDestinationChoiceNames();
    // The list is longer than the table because the gap is filled with empty names. Without that
    // padding "LFO1 Rate" would land on index 54 instead of its code, 57.
    ASSERT_EQ (names.size(), 247);

    struct Case { int code; const char* name; };
    const Case cases[] = { { 0, "Off" }, { 1, "Pitch" }, { 54, "" }, { 55, "" }, { 56, "" }, { 57, "LFO1 Rate" },
                           { 129, "ReverbTone" }, { 191, "Route 1 Depth" }, { 222, "Route 32 Depth" },
                           { 246, "Mx Delay Character" } };

    for (const auto& c : cases)
        EXPECT_EQ (names[c.code], c.name) << c.code;
}

TEST (ModulationTables, DisplayNameLookUpAndCategoryNames)
{
    // Codes past the end, negative codes and codes in the gap all give an empty name rather than a
    // failure.
    EXPECT_EQ (getModDestinationDisplayName (0), "Off");
    EXPECT_EQ (getModDestinationDisplayName (300), "");
    EXPECT_EQ (getModDestinationDisplayName (-1), "");
    EXPECT_EQ (getModDestinationDisplayName (55), "");
    EXPECT_EQ (getModDestinationDisplayName (183), "Sample1 Start");

    EXPECT_EQ (getModDestinationCategoryName (9), "Dizid");
    EXPECT_EQ (getModDestinationCategoryName (0), "Other");
    EXPECT_EQ (getModDestinationCategoryName (12), "Other");

    // The last id is 25, so 26 is the first miss and yields null. The assertion on 13 guards the
    // dereference after it.
    EXPECT_EQ (findModSource (26), nullptr);
    ASSERT_NE (findModSource (13), nullptr);
    EXPECT_STREQ (findModSource (13)->name, "Velocity");
}

TEST (ModulationTables, DestinationKindsPartitionTheCodes)
{
    // Every code with an entry except 0 is exactly one of voice, global, chain or route depth.
    for (const auto& entry : ModDestinationTable)
    {
        if (entry.id == 0)
            continue;

        // Each predicate counts as 0 or 1. A sum of 0 is a code that nothing claims, and 2 or more
        // is one claimed twice.
        const int kinds = (int) isVoiceModDestination (entry.id) + (int) isGlobalModDestination (entry.id)
                        + (int) isRorizorozModDestination (entry.id) + (int) isRouteDepthModDestination (entry.id);
        EXPECT_EQ (kinds, 1) << entry.id;
    }

    // Listed under "Reverb & Mod FX" but applied by the voice.
    EXPECT_TRUE (isVoiceModDestination (73));
    EXPECT_TRUE (isVoiceModDestination (74));
    EXPECT_FALSE (isVoiceModDestination (72));
    EXPECT_TRUE (isRorizorozModDestination (246));
    EXPECT_FALSE (isRorizorozModDestination (183));
}

TEST (ModulationTables, CategoriesAreContiguousRunsExceptTheSampleDestinations)
{
    // Category runs in table order: 0,1,2,3,4,5,6,7,8,10,9,3,11.
    std::vector<int> runs;
    // Only a change of category adds an entry, so a category appears twice when its rows are
    // split. Here that is 3, which returns after 9 for the sample destinations.
    for (const auto& entry : ModDestinationTable)
        if (runs.empty() || runs.back() != entry.category)
            runs.push_back (entry.category);

    EXPECT_EQ (runs, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 3, 11 }));
}
