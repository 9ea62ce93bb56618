/*
 * Exercises a wavetable registry through its public calls, with a fixture that starts each test
 * from the 34 computed tables and a scratch folder for WAV files. Registering an entry yields an
 * index from 1 upwards, or 0 when the table gets none; the audio data sits in a bank whose slots
 * count from 0, so index n lives in slot n - 1. File tables are registered first and loaded on
 * demand, and until then their slot hands out the shared Basic Shapes set. Tests therefore compare
 * set pointers to see whether a table was loaded, kept or dropped. The first table added after the
 * computed ones is expected at index 35.
 */
#include "Wavetables/BuiltInWavetables.h"
#include "Wavetables/WavetableRegistry.h"

#include "WavFixtures.h"

#include <gtest/gtest.h>

using orvane::test::framedRamp;
using orvane::test::ScratchFolder;
using orvane::test::writeWav;

namespace
{
class WavetableRegistryTest : public ::testing::Test
{
protected:
    // The bank receives the computed sets before their entries are registered, so each test starts
    // with entries and slots already paired.
    WavetableRegistryTest()
    {
        for (auto& set : makeBuiltInWavetableSets())
            registry.appendToBank (set);

        registry.registerBuiltInWavetables();
    }

    // Builds an entry without touching the registry. The id is derived from the full path, so two
    // entries for one file share an id and count as the same table when registered again. The
    // remaining fields, such as index and loaded, keep their defaults.
    static WavetableRegistryEntry fileEntry (const juce::File& file, const juce::String& displayName,
                                             const juce::StringArray& category = { "User" })
    {
        WavetableRegistryEntry e;
        e.id = "user:wavetable:" + file.getFullPathName();
        e.displayName = displayName;
        e.origin = WavetableOrigin::UserFile;
        e.categoryPath = category;
        e.filePath = file.getFullPathName();
        return e;
    }

    // Writes a mono WAV of numFrames table frames into the scratch folder. It uses EXPECT because
    // the fatal ASSERT macros only compile in functions that return void.
    juce::File writeTable (const juce::String& name, int numFrames)
    {
        const auto file = folder[name];
        EXPECT_TRUE (writeWav (file, { framedRamp (numFrames) }));
        return file;
    }

    // Slot 0 also stands in for tables that are not loaded, so equality with this pointer means
    // "nothing of its own in that slot".
    std::shared_ptr<WavetableSet> basicShapes() const { return registry.getWavetableSetForSlot (0); }
    // Converts an index to its slot: index 35 reads slot 34.
    std::shared_ptr<WavetableSet> tableOf (int index) const { return registry.getWavetableSetForSlot (index - 1); }

    // Must stay declared before the registry, which is constructed from it: members are
    // initialised in declaration order and destroyed in reverse.
    juce::CriticalSection bankLock;
    WavetableRegistry registry { bankLock };
    ScratchFolder folder;
};
} // namespace

//==============================================================================
TEST_F (WavetableRegistryTest, BuiltInsHoldFixedIdsCategoriesAndSlots)
{
    // The category is the path joined with "/". A name such as "Classic / Analog" contains a slash
    // itself yet is one path element, the third.
    struct Case { int index; const char* id; WavetableOrigin origin; const char* category; bool factory; };
    const Case cases[] = {
        { 1, "orvane.basic.shapes", WavetableOrigin::BuiltIn, "Basic", false },
        { 2, "orvane.factory.procedural.slot_02", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Classic / Analog", true },
        { 3, "orvane.factory.procedural.slot_03", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Digital / FM", true },
        { 4, "orvane.factory.procedural.slot_04", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Organic / Vocal", true },
        { 9, "orvane.factory.procedural.slot_09", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Classic / Analog", true },
        { 10, "orvane.factory.procedural.slot_10", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Organic / Vocal", true },
        { 11, "orvane.factory.procedural.slot_11", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Spectral / Motion", true },
        { 21, "orvane.factory.procedural.slot_21", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Spectral / Motion", true },
        { 24, "orvane.factory.procedural.slot_24", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Classic / Analog", true },
        { 25, "orvane.factory.procedural.slot_25", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Omega Suite", true },
        { 34, "orvane.factory.procedural.slot_34", WavetableOrigin::ProceduralFactory, "Factory/Procedural/Omega Suite", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto e = registry.findWavetableEntry (c.index);
        EXPECT_EQ (e.index, c.index);
        EXPECT_EQ (e.id, c.id);
        EXPECT_EQ (e.origin, c.origin);
        EXPECT_EQ (e.categoryPath.joinIntoString ("/"), c.category);
        EXPECT_EQ (e.factoryContent, c.factory);
        EXPECT_TRUE (e.loaded && e.available && ! e.missing);
        // Looks the entry up the other way round, from id back to index, so both directions have
        // to agree.
        EXPECT_EQ (registry.findWavetableIndexById (c.id), c.index);
        EXPECT_EQ (tableOf (c.index)->factoryContent, c.factory);
    }

    // Names are asked for by slot, entries by index, so slot 0 and index 1 are the same table.
    EXPECT_EQ (registry.getWavetableName (0), "Basic Shapes");
    EXPECT_EQ (registry.findWavetableEntry (1).displayName, "Basic Shapes");

    // Basic Shapes takes index 1, so factory name i belongs to index i + 2: name 0 is at index 2
    // and name 32 at index 34. The entry and the set each carry the name and are checked
    // separately.
    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ (registry.findWavetableEntry (i + 2).displayName, proceduralFactoryTableNames[(size_t) i]);
        EXPECT_EQ (juce::String (tableOf (i + 2)->name), proceduralFactoryTableNames[(size_t) i]);
    }

    EXPECT_EQ (registry.getWavetableName (1), "Evolving Analog");
    EXPECT_EQ (registry.getWavetableName (33), "Void Texture Scramble");

    // Registering again replaces, it does not duplicate.
    registry.registerBuiltInWavetables();
    // One basic table plus 33 factory tables.
    EXPECT_EQ (registry.getWavetableEntries().size(), 34u);
}

// Registration alone only reserves an index and a name; the samples are read by
// ensureWavetableLoaded.
TEST_F (WavetableRegistryTest, FileTableLoadsLazilyOnFirstSelection)
{
    const auto file = writeTable ("Lazy.wav", 3);
    const int index = registry.registerWavetable (fileEntry (file, "Lazy Pad"));

    // The 34 computed tables hold indices 1 to 34, so the first file gets 35. The assertion is
    // fatal because the rest of the test relies on this slot.
    ASSERT_EQ (index, 35);
    auto entry = registry.findWavetableEntry (index);
    EXPECT_FALSE (entry.loaded);
    EXPECT_TRUE (entry.available);
    EXPECT_EQ (tableOf (index), basicShapes());
    EXPECT_EQ (registry.getWavetableName (index - 1), "Lazy Pad");

    ASSERT_TRUE (registry.ensureWavetableLoaded (index));

    const auto table = tableOf (index);
    ASSERT_NE (table, basicShapes());
    EXPECT_EQ (table->getNumFrames(), 3);
    // The set takes the display name of the entry, not the file name "Lazy".
    EXPECT_EQ (table->name, "Lazy Pad");
    EXPECT_EQ (table->sourcePath, file.getFullPathName());
    EXPECT_TRUE (table->mipsReady);

    entry = registry.findWavetableEntry (index);
    EXPECT_TRUE (entry.loaded);
    // The key joins path, size and modification time. Only the parts around the time are compared,
    // because its value depends on when the file was written.
    EXPECT_TRUE (entry.cacheKey.startsWith (file.getFullPathName() + "|bytes=" + juce::String (file.getSize()) + "|mtime="));
    EXPECT_TRUE (entry.cacheKey.endsWith ("|manifest="));

    // A second selection reuses the loaded table.
    EXPECT_TRUE (registry.ensureWavetableLoaded (index));
    // The same pointer shows that the file was not read into a new set.
    EXPECT_EQ (tableOf (index), table);
}

// The id decides the index and the cache key decides whether loaded samples are still valid. Here
// the two are varied independently.
TEST_F (WavetableRegistryTest, ReRegisteringKeepsTheIndexAndReloadsOnlyAChangedFile)
{
    const auto file = writeTable ("Again.wav", 1);
    const int index = registry.registerWavetable (fileEntry (file, "Again"));
    ASSERT_TRUE (registry.ensureWavetableLoaded (index));
    const auto loaded = tableOf (index);

    // Nothing about the file has changed, so the loaded set has to survive the second
    // registration.
    EXPECT_EQ (registry.registerWavetable (fileEntry (file, "Again")), index);
    EXPECT_EQ (tableOf (index), loaded);

    // Only the modification time moves, by a full hour, while the size stays the same. The time
    // alone must be enough to make the loaded set stale.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    EXPECT_EQ (registry.registerWavetable (fileEntry (file, "Again")), index);
    // Registering the changed file drops the old samples but does not read the new ones; the slot
    // falls back to Basic Shapes until the next load.
    EXPECT_EQ (tableOf (index), basicShapes());
    EXPECT_FALSE (registry.findWavetableEntry (index).loaded);

    ASSERT_TRUE (registry.ensureWavetableLoaded (index));
    // The local pointer still owns the old set, so its address cannot be reused and a different
    // pointer really means a new set.
    EXPECT_NE (tableOf (index), loaded);
    EXPECT_EQ (registry.getWavetableEntries().size(), 35u);
}

TEST_F (WavetableRegistryTest, MissingFileIsListedOnceWithoutIndex)
{
    // The entry names a file that has not been written yet.
    const auto entry = fileEntry (folder["nowhere.wav"], "Nowhere");

    EXPECT_EQ (registry.registerWavetable (entry), 0);
    // The second attempt must find the existing unindexed entry by id instead of adding another.
    EXPECT_EQ (registry.registerWavetable (entry), 0);

    int found = 0;

    for (const auto& e : registry.getWavetableEntries())
        if (e.id == entry.id)
        {
            ++found;
            EXPECT_EQ (e.index, 0);
            // The entry still holds the first order number, so registering it twice did not move
            // it on.
            EXPECT_EQ (e.unindexedOrder, WavetableRegistry::firstUnindexedOrder);
            EXPECT_TRUE (e.missing);
            EXPECT_FALSE (e.available);
        }

    EXPECT_EQ (found, 1);
    EXPECT_EQ (registry.findWavetableIndexById (entry.id), 0);

    // Once the file appears it receives an index of its own.
    writeTable ("nowhere.wav", 1);
    // Index 35 is the next free one, which shows that the two failed attempts used up no index.
    EXPECT_EQ (registry.registerWavetable (entry), 35);
    EXPECT_EQ (registry.findWavetableIndexById (entry.id), 35);
}

// An index that was once handed out must stay with its table, so that other tables do not move
// when a file disappears.
TEST_F (WavetableRegistryTest, AVanishedFileKeepsItsIndexAndServesBasicShapes)
{
    const auto file = writeTable ("Vanishing.wav", 1);
    const auto entry = fileEntry (file, "Vanishing");
    const int index = registry.registerWavetable (entry);
    ASSERT_GT (index, 0);
    ASSERT_TRUE (file.deleteFile());

    // The file was deleted after registration, so this load is where the registry notices the
    // loss.
    EXPECT_FALSE (registry.ensureWavetableLoaded (index));

    auto e = registry.findWavetableEntry (index);
    EXPECT_EQ (e.index, index);
    EXPECT_TRUE (e.missing);
    EXPECT_FALSE (e.available);
    // The entry now carries an index and an order number of the kind given to unindexed tables.
    EXPECT_GE (e.unindexedOrder, WavetableRegistry::firstUnindexedOrder);
    EXPECT_EQ (tableOf (index), basicShapes());
    // Lookup by id reports 0 for a missing table even though the entry still holds its index.
    EXPECT_EQ (registry.findWavetableIndexById (entry.id), 0);

    // A re-scan while the file is still gone keeps the index as well.
    EXPECT_EQ (registry.registerWavetable (entry), index);
    EXPECT_TRUE (registry.findWavetableEntry (index).missing);

    // The file comes back: same index, loads again.
    writeTable ("Vanishing.wav", 2);
    // Registering again is what clears the missing state; the id then resolves to the old index.
    EXPECT_EQ (registry.registerWavetable (entry), index);
    ASSERT_TRUE (registry.ensureWavetableLoaded (index));
    // The new file has two frames where the old one had one, so the count proves that the new
    // content was read.
    EXPECT_EQ (tableOf (index)->getNumFrames(), 2);
    EXPECT_EQ (registry.findWavetableIndexById (entry.id), index);
}

TEST_F (WavetableRegistryTest, BadTableFilesAreRefusedAndTheRegistryCarriesOn)
{
    const auto tooShort = folder["short.wav"];
    // 1000 samples are fewer than the 2048 of one table frame.
    ASSERT_TRUE (writeWav (tooShort, { std::vector<float> (1000, 0.1f) }));
    const auto notAudio = folder["text.wav"];
    ASSERT_TRUE (notAudio.replaceWithText ("not a wave file"));

    for (const auto& file : { tooShort, notAudio })
    {
        SCOPED_TRACE (file.getFileName());
        const int index = registry.registerWavetable (fileEntry (file, file.getFileName()));
        // Registration does not judge the content: both files exist, so both get an index, and the
        // refusal comes only at load time.
        ASSERT_GT (index, 0);

        EXPECT_FALSE (registry.ensureWavetableLoaded (index));
        EXPECT_EQ (tableOf (index), basicShapes());

        const auto e = registry.findWavetableEntry (index);
        EXPECT_FALSE (e.loaded);
        EXPECT_FALSE (e.missing);   // still there: the next selection tries again
    }

    // A sound file registered after the failures still loads.
    const int good = registry.registerWavetable (fileEntry (writeTable ("good.wav", 1), "Good"));
    EXPECT_TRUE (registry.ensureWavetableLoaded (good));
}

TEST_F (WavetableRegistryTest, PathsThatAreNotAbsoluteHereCountAsMissing)
{
    for (const char* path : { "C:\\Users\\me\\Documents\\ORVANE\\pad.wav", "relative/pad.wav" })
    {
        SCOPED_TRACE (path);
        WavetableRegistryEntry e;
        e.id = juce::String ("user:wavetable:") + path;
        e.displayName = "Elsewhere";
        e.origin = WavetableOrigin::UserFile;
        // Neither path is absolute on a system whose paths start with "/". The fixture helper is
        // not used because it would need a juce::File built from such a path.
        e.filePath = path;

        EXPECT_EQ (registry.registerWavetable (e), 0);
        // A file that cannot be found is recorded with -1 for both size and time, which keeps it
        // apart from an empty file of 0 bytes.
        EXPECT_TRUE (wavetableCacheKey (e).contains ("|bytes=-1|mtime=-1|"));
    }
}

// Both ways of registering, from a file and with a ready set, must refuse an id that belongs to a
// computed table, and leave its entry and samples as they were.
TEST_F (WavetableRegistryTest, ComputedIdsCannotBeTakenOverByFiles)
{
    auto e = fileEntry (writeTable ("impostor.wav", 1), "Impostor");
    e.id = "orvane.basic.shapes";

    EXPECT_EQ (registry.registerWavetable (e), 0);
    EXPECT_EQ (registry.registerWavetableWithSet (e, std::make_shared<WavetableSet>()), 0);
    EXPECT_EQ (registry.findWavetableEntry (1).displayName, "Basic Shapes");
    EXPECT_EQ (basicShapes()->name, "Basic Shapes");
}

TEST_F (WavetableRegistryTest, FullRegistryListsNewTablesWithoutIndex)
{
    const auto file = writeTable ("shared.wav", 1);

    // Indices end at 4096 and 34 are taken, so 4062 more tables fill the registry. They can share
    // one file because registering does not load it.
    for (int i = 35; i <= 4096; ++i)
    {
        auto e = fileEntry (file, "Table " + juce::String (i));
        // Each id has to differ: a repeated id would return the earlier index instead of taking a
        // new one.
        e.id = "user:wavetable:fill/" + juce::String (i);
        ASSERT_EQ (registry.registerWavetable (e), i);
    }

    // This entry keeps its path-based id, which no table from the loop uses, so it counts as new.
    auto overflow = fileEntry (file, "One Too Many");
    EXPECT_EQ (registry.registerWavetable (overflow), 0);

    const auto e = registry.getWavetableEntries().back();
    EXPECT_EQ (e.id, overflow.id);
    EXPECT_EQ (e.index, 0);
    // Missing here means that no index was left, not that the file is gone.
    EXPECT_TRUE (e.missing);
    EXPECT_EQ (registry.getMessages(), juce::StringArray ("Wavetable slot capacity reached while registering One Too Many"));

    EXPECT_EQ (registry.registerWavetableWithSet (fileEntry (file, "Built"), std::make_shared<WavetableSet>()), 0);
    // The last valid index, 4096, still loads in a full registry.
    EXPECT_TRUE (registry.ensureWavetableLoaded (4096));
    EXPECT_EQ (registry.getBankSize(), 4096);
}

// Sets made in memory are registered with their samples at once, so no separate load step follows.
TEST_F (WavetableRegistryTest, BuiltSetsRegisterAndReplaceInPlace)
{
    WavetableRegistryEntry e;
    e.id = "generated:sample:abc";
    e.displayName = "From Sample";
    e.origin = WavetableOrigin::Generated;

    auto first = std::make_shared<WavetableSet>();
    first->loadFrames (framedRamp (1), "ignored");
    const int index = registry.registerWavetableWithSet (e, first);

    ASSERT_EQ (index, 35);
    EXPECT_EQ (tableOf (index), first);
    // Registration writes the display name of the entry into the caller's set and replaces the
    // name given to loadFrames.
    EXPECT_EQ (first->name, "From Sample");

    auto second = std::make_shared<WavetableSet>();
    second->loadFrames (framedRamp (2), "ignored");
    // The same id leads to the same index; only the set in that slot is exchanged, so neither the
    // bank nor the list grows.
    EXPECT_EQ (registry.registerWavetableWithSet (e, second), index);
    EXPECT_EQ (tableOf (index), second);
    EXPECT_EQ (registry.getBankSize(), 35);
    EXPECT_EQ (registry.getWavetableEntries().size(), 35u);
}

TEST_F (WavetableRegistryTest, ListOrderGroupsByOriginThenCategoryWithMissingLast)
{
    const auto present = writeTable ("b.wav", 1);
    // Registered first although it should list last, so that the order of registration cannot
    // explain the result.
    registry.registerWavetable (fileEntry (folder["gone.wav"], "Gone", { "User", "Pads" }));
    const int kept = registry.registerWavetable (fileEntry (present, "Present", { "User", "Pads" }));
    registry.registerWavetable (fileEntry (writeTable ("a.wav", 1), "Also", { "User", "Bass" }));

    const auto entries = registry.getWavetableEntries();
    // The 34 computed tables plus three files, one of which has no index.
    ASSERT_EQ (entries.size(), 37u);

    EXPECT_EQ (entries[0].origin, WavetableOrigin::BuiltIn);

    juce::StringArray factoryOrder;

    for (size_t i = 1; i < 34; ++i)
    {
        EXPECT_EQ (entries[i].origin, WavetableOrigin::ProceduralFactory);
        // Collects each category the first time it appears, which turns the list into the order of
        // its groups. Element 2 is the part after "Factory" and "Procedural".
        factoryOrder.addIfNotAlreadyThere (entries[i].categoryPath[2]);

        if (i > 1 && entries[i].categoryPath == entries[i - 1].categoryPath)
        {
            EXPECT_GT (entries[i].index, entries[i - 1].index);
        }
    }

    EXPECT_EQ (factoryOrder, juce::StringArray ({ "Classic / Analog", "Digital / FM", "Omega Suite",
                                                  "Organic / Vocal", "Spectral / Motion" }));

    // "Also" was registered after "Present" and has the higher index, so category outranks index
    // here.
    EXPECT_EQ (entries[34].displayName, "Also");       // "User/Bass" before "User/Pads"
    EXPECT_EQ (entries[35].index, kept);
    EXPECT_EQ (entries[36].displayName, "Gone");       // missing after the indexed ones

    // A table whose file vanished keeps its index but still lists after present ones.
    ASSERT_TRUE (present.deleteFile());
    // The load fails because the file is gone, and that failure marks the entry as missing.
    registry.ensureWavetableLoaded (kept);
    registry.registerWavetable (fileEntry (writeTable ("c.wav", 1), "Newer", { "User", "Pads" }));

    const auto after = registry.getWavetableEntries();
    EXPECT_EQ (after[35].displayName, "Newer");
    EXPECT_EQ (after[36].displayName, "Gone");         // then by index: 0 before 35
    EXPECT_EQ (after[37].displayName, "Present");
}

TEST_F (WavetableRegistryTest, OutOfRangeLookupsAreHarmless)
{
    // Index 0 means "none", so the lookup returns an entry with default values. Available is true
    // by default, so this flag alone does not show that a table exists.
    const auto empty = registry.findWavetableEntry (0);
    EXPECT_EQ (empty.index, 0);
    EXPECT_TRUE (empty.id.isEmpty());
    EXPECT_TRUE (empty.available);
    EXPECT_FALSE (empty.loaded || empty.missing || empty.factoryContent);
    EXPECT_EQ (registry.findWavetableEntry (999).id, juce::String());

    EXPECT_EQ (registry.getWavetableName (-1), "Unknown");
    EXPECT_EQ (registry.getWavetableName (registry.getBankSize()), "Unknown");
    EXPECT_EQ (registry.findWavetableIndexById ({}), 0);

    // Slot 33 holds the last computed table. Neither reset below may touch it, as 0 and 4097 lie
    // just outside the valid indices 1 to 4096.
    const auto slot33 = registry.getWavetableSetForSlot (33);
    registry.resetTableSlotToBasicShapes (0);
    registry.resetTableSlotToBasicShapes (4097);
    EXPECT_EQ (registry.getWavetableSetForSlot (33), slot33);

    EXPECT_EQ (registry.getWavetableSetForSlot (-1), nullptr);
    EXPECT_EQ (registry.getWavetableSetForSlot (4096), nullptr);
    // Slot 4000 is within capacity but unused and yields Basic Shapes, whereas slots -1 and 4096
    // lie outside and yield null. The OrBasicShapes variant covers that case too.
    EXPECT_EQ (registry.getWavetableSetForSlot (4000), basicShapes());
    EXPECT_EQ (registry.getWavetableSetOrBasicShapes (4096), basicShapes());
}

TEST_F (WavetableRegistryTest, RebuildRestoresEverySlotFromEntriesAndBank)
{
    const int index = registry.registerWavetable (fileEntry (writeTable ("r.wav", 1), "R"));
    ASSERT_TRUE (registry.ensureWavetableLoaded (index));
    const auto loaded = tableOf (index);

    // Both a file table and a factory table lose their slot, so the rebuild has to restore each
    // kind.
    registry.resetTableSlotToBasicShapes (index);
    registry.resetTableSlotToBasicShapes (2);
    registry.rebuildAvailableWavetables();

    // The same pointer comes back, so the rebuild took the set from the bank and did not read the
    // file again.
    EXPECT_EQ (tableOf (index), loaded);
    EXPECT_EQ (tableOf (2)->name, "Evolving Analog");
}
