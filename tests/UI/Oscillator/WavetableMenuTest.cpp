/*
 * Turns lists of registry entries into the wavetable chooser's nested menu and checks the rows,
 * the words that describe the current selection and the ids that may be chosen. The first tests
 * build entries in memory, fill a ComboBox and flatten its menu with collect, so that path, text,
 * id and state can be compared row by row. The later ones run the same functions on a processor's
 * own registry, to which the fixture has added WAV files from a scratch folder. A present table's
 * row carries its registry index as item id, while a missing table's row carries a separate
 * placeholder number.
 */
#include "UI/Oscillator/WavetableMenu.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "Wavetables/WavFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
using orvane::test::framedRamp;
using orvane::test::ScratchFolder;
using orvane::test::writeWav;

/** One menu item as a user sees it: its sub-menu path, text, id and states. */
struct Item
{
    juce::String path, text;
    int id;
    bool enabled, ticked;
};

// Walks the menu depth first. A sub-menu yields no row of its own but adds its name and a slash to
// the path, so "Deep" inside B inside A comes out with the path "A/B/". Rows keep the menu's
// order, which lets the tests compare them by position.
void collect (const juce::PopupMenu& menu, const juce::String& path, std::vector<Item>& items)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            collect (*item.subMenu, path + item.text + "/", items);
        else
            items.push_back ({ path, item.text, item.itemID, item.isEnabled, item.isTicked });
    }
}

std::vector<Item> itemsOf (juce::ComboBox& chooser)
{
    std::vector<Item> items;
    // Items directly at the root get an empty path; that is how the registry test notices a table
    // outside any category.
    collect (*chooser.getRootMenu(), {}, items);
    return items;
}

/** The names of the root menu's entries in order, sub-menus marked with "/". */
juce::StringArray topLevelOf (const juce::PopupMenu& menu)
{
    juce::StringArray names;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        names.add (it.getItem().text + (it.getItem().subMenu != nullptr ? "/" : ""));

    return names;
}

// Without an explicit id the entry gets "table:" plus its name, so "Offline" becomes
// "table:Offline".
WavetableRegistryEntry entry (int index, const juce::String& name, juce::StringArray path, const juce::String& id = {})
{
    WavetableRegistryEntry e;
    e.index = index;
    e.displayName = name;
    e.categoryPath = std::move (path);
    e.id = id.isNotEmpty() ? id : "table:" + name;
    return e;
}

// The index stays 0 because a missing table has none; its placeholder goes into unindexedOrder,
// which the menu uses as the item id. A placeholder of 0 means that none was given.
WavetableRegistryEntry missing (int placeholder, const juce::String& name, const juce::String& id)
{
    auto e = entry (0, name, { "User" }, id);
    e.missing = true;
    e.available = false;
    e.unindexedOrder = placeholder;
    return e;
}

TEST (WavetableMenu, AnEmptyRegistryGivesAnEmptyMenuAndNoText)
{
    juce::ComboBox chooser;
    // This leftover item shows that filling clears the chooser first; without it, a function that
    // did nothing would pass as well.
    chooser.addItem ("stale", 7);
    const auto result = fillWavetableMenu (chooser, {}, 3, "table:x", {});

    EXPECT_EQ (chooser.getNumItems(), 0);
    EXPECT_FALSE (result.found);
    EXPECT_EQ (result.missingItemId, 0);
    EXPECT_EQ (describeWavetableSelection ({}, 3, "table:x", {}), "");
}

TEST (WavetableMenu, CategoriesNestInRegistryOrderWithEntriesBeforeSubMenus)
{
    // Deep comes first, so A is opened by way of A/B, yet Shallow and Inner must still be listed
    // before the B sub-menu. Loose has no path and Blank only spaces, and both must land under
    // Uncategorised.
    const std::vector<WavetableRegistryEntry> entries {
        entry (5, "Deep", { "A", "B" }),
        entry (6, "Shallow", { "A" }),
        entry (7, "Loose", {}),
        entry (8, "Blank", { "  " }),
        entry (9, "Upper", { "Pads" }),
        entry (10, "Lower", { "pads" }),
        entry (11, "Inner", { " A " }),
    };

    juce::ComboBox chooser;
    const auto result = fillWavetableMenu (chooser, entries, 6, {}, {});
    EXPECT_TRUE (result.found);
    // Sub-menus stand in the order in which their first entry turns up: Loose is the third entry,
    // so Uncategorised falls between A and Pads.
    EXPECT_EQ (topLevelOf (*chooser.getRootMenu()), juce::StringArray ({ "A/", "Uncategorised/", "Pads/", "pads/" }))
        << "only category sub-menus at the top, case kept apart, levels trimmed";

    juce::PopupMenu::MenuItemIterator top (*chooser.getRootMenu());
    ASSERT_TRUE (top.next());
    EXPECT_EQ (topLevelOf (*top.getItem().subMenu), juce::StringArray ({ "Shallow", "Inner", "B/" }));

    const auto items = itemsOf (chooser);
    struct Expected
    {
        const char* path;
        const char* text;
        int id;
    };

    const Expected expected[] = { { "A/", "Shallow", 6 }, { "A/", "Inner", 11 }, { "A/B/", "Deep", 5 }, { "Uncategorised/", "Loose", 7 }, { "Uncategorised/", "Blank", 8 }, { "Pads/", "Upper", 9 }, { "pads/", "Lower", 10 } };
    // The loop below uses one index for both lists, so a differing size has to end the test here.
    ASSERT_EQ (items.size(), std::size (expected));

    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (expected[i].text);
        EXPECT_EQ (items[i].path, expected[i].path);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_TRUE (items[i].enabled);
        EXPECT_EQ (items[i].ticked, expected[i].id == 6);
    }
}

TEST (WavetableMenu, ShortNamesTakeTheLastPartTrimmed)
{
    struct Case
    {
        const char* displayName;
        const char* id;
        const char* shortName;
    };

    // The part after the last slash counts, so "Pads/" leaves nothing and gives "Wavetable". Only
    // a truly empty display name falls back to the id ("user/Lead" gives "Lead"); a name of spaces
    // does not, although its id is "x".
    for (const auto& c : { Case { "Pads/Warm/Glass ", "x", "Glass" }, Case { "Pads/", "x", "Wavetable" },
                           Case { "", "user/Lead", "Lead" }, Case { "Plain", "x", "Plain" }, Case { "  ", "x", "Wavetable" },
                           Case { "", "", "Wavetable" } })
    {
        SCOPED_TRACE (c.displayName);
        auto e = entry (1, c.displayName, {}, c.id);
        // Set again because entry replaces an empty id with its default, and the last case needs
        // the id to be empty.
        e.id = c.id;
        EXPECT_EQ (shortWavetableName (e), c.shortName);
    }
}

TEST (WavetableMenu, MissingUnavailableAndGeneratedEntries)
{
    auto unavailable = entry (12, "Offline", { "User" });
    unavailable.available = false;

    const std::vector<WavetableRegistryEntry> entries {
        entry (1, "Basic Shapes", { "Factory" }),
        unavailable,
        missing (500000, "Gone/Old Glass", "user:gone"),
        missing (500001, "From Kick", "generated:sample:kick-1"),
        missing (0, "Never Placed", "user:never"),
    };

    struct Case
    {
        int selected;
        juce::String stableId, generatedKey;
        bool found;
        int missingItemId;
        juce::String text;
    };

    // Index 40 belongs to no entry, so the later cases depend on the id or the key. The third
    // finds "generated:sample:kick-1" through the key "kick-1" although its stable id matches
    // nothing. The fourth is described in words but has no item id to report.
    for (const auto& c : { Case { 12, "table:Offline", {}, true, 0, "Offline" },
                           Case { 40, "user:gone", {}, false, 500000, "Missing: Old Glass" },
                           Case { 40, "user:elsewhere", "kick-1", false, 500001, "Missing: From Kick" },
                           Case { 40, "user:never", {}, false, 0, "Missing: Never Placed" },
                           Case { 40, "user:unknown", {}, false, 0, "" } })
    {
        SCOPED_TRACE (c.stableId + " " + c.generatedKey);
        juce::ComboBox chooser;
        const auto result = fillWavetableMenu (chooser, entries, c.selected, c.stableId, c.generatedKey);
        EXPECT_EQ (result.found, c.found);
        EXPECT_EQ (result.missingItemId, c.missingItemId);
        EXPECT_EQ (describeWavetableSelection (entries, c.selected, c.stableId, c.generatedKey), c.text);

        const auto items = itemsOf (chooser);
        ASSERT_EQ (items.size(), 4u) << "a missing entry without a placeholder id has no item";
        EXPECT_FALSE (items[1].enabled) << "unavailable: listed, disabled";
        EXPECT_EQ (items[1].ticked, c.selected == 12) << "and ticked when selected";
        // The menu row keeps the full name, whereas the description above shortens it to "Missing:
        // Old Glass".
        EXPECT_EQ (items[2].text, "Missing: Gone/Old Glass");
        EXPECT_EQ (items[2].id, 500000);
        EXPECT_FALSE (items[2].enabled);
        EXPECT_FALSE (items[2].ticked);
        EXPECT_EQ (items[3].id, 500001);
    }
}

TEST (WavetableMenu, TheChooserTextChangesOnlyForANewNonEmptyText)
{
    juce::ComboBox chooser;
    chooser.addItem ("Glass", 3);
    int changes = 0;
    chooser.onChange = [&] { ++changes; };

    setComboTextIfChanged (chooser, "Glass");
    EXPECT_EQ (chooser.getSelectedId(), 3) << "the text selects the item that carries it";
    setComboTextIfChanged (chooser, "");
    EXPECT_EQ (chooser.getText(), "Glass");
    setComboTextIfChanged (chooser, "Missing: Old");
    EXPECT_EQ (chooser.getText(), "Missing: Old");
    // A ComboBox can deliver its change callback later through the message loop, so a count of
    // zero proves something only after messages have been pumped.
    orvane::test::pumpMessagesUntil ([] { return false; }, 5);
    EXPECT_EQ (changes, 0);
}

//==============================================================================
/** The product's registry: the factory tables and user tables in a temporary folder, one of
    which is gone by the time it is registered.
*/
struct RealRegistryFixture : ::testing::Test
{
    // Members are built in this order and destroyed in reverse: the registry reference needs the
    // processor to exist already, and the folder outlives the processor.
    ScratchFolder folder;
    CopperWrenAudioProcessor processor;
    WavetableRegistry& registry = processor.getWavetables().registry;
    int glass = 0, moss = 0;

    RealRegistryFixture()
    {
        glass = registry.registerWavetable (userTable ("Glass.wav", { "User", "Mine" }));
        moss = registry.registerWavetable (userTable ("Moss.wav", { "User" }));
        // The order matters: userTable writes the file, the deletion removes it, and only then is
        // the entry registered, so the registry meets a table without a file.
        auto gone = userTable ("Gone.wav", { "User" });
        folder["Gone.wav"].deleteFile();
        registry.registerWavetable (gone);
    }

    // Writes the WAV before describing it. The id is made from the full path, so a test can
    // rebuild it from the folder and the file name alone.
    WavetableRegistryEntry userTable (const juce::String& name, juce::StringArray path)
    {
        const auto file = folder[name];
        // EXPECT rather than ASSERT, since a fatal GoogleTest assertion needs a function that
        // returns void.
        EXPECT_TRUE (writeWav (file, { framedRamp (2) }));
        WavetableRegistryEntry e;
        e.id = "user:wavetable:" + file.getFullPathName();
        e.displayName = file.getFileNameWithoutExtension();
        e.origin = WavetableOrigin::UserFile;
        e.categoryPath = std::move (path);
        e.filePath = file.getFullPathName();
        return e;
    }
};

TEST_F (RealRegistryFixture, EveryTableIsListedOnceUnderItsCategoriesWithTheCurrentOneTicked)
{
    ASSERT_GT (glass, 0);
    ASSERT_GT (moss, 0);
    const auto entries = registry.getWavetableEntries();
    const auto goneId = "user:wavetable:" + folder["Gone.wav"].getFullPathName();

    juce::ComboBox chooser;
    // The index names Glass and the id names the deleted table, so one call must report both: the
    // index is found and ticked, and the missing row's id is still returned.
    const auto result = fillWavetableMenu (chooser, entries, glass, goneId, {});
    EXPECT_TRUE (result.found);
    EXPECT_GE (result.missingItemId, WavetableRegistry::firstUnindexedOrder);

    const auto items = itemsOf (chooser);
    int usable = 0, ticked = 0;
    std::set<int> ids;

    for (const auto& item : items)
    {
        EXPECT_TRUE (ids.insert (item.id).second) << item.text;
        EXPECT_FALSE (item.path.isEmpty()) << item.text << " sits in a category";

        // Ids from firstUnindexedOrder upwards are placeholders, so the deleted table is not
        // counted as usable.
        if (item.id < WavetableRegistry::firstUnindexedOrder)
            ++usable;

        ticked += item.ticked ? 1 : 0;
    }

    EXPECT_EQ (usable, WavetableRegistry::builtInTableCount + 2) << "Basic Shapes, the 33 factory tables, two user tables";
    EXPECT_EQ (ticked, 1);

    // Dereferences the result at once, so it may only be asked for ids that are in the list.
    const auto find = [&] (int id) { return *std::find_if (items.begin(), items.end(), [id] (const Item& i) { return i.id == id; }); };
    EXPECT_EQ (find (glass).path, "User/Mine/");
    EXPECT_TRUE (find (glass).ticked);
    EXPECT_EQ (find (moss).path, "User/");
    EXPECT_EQ (find (result.missingItemId).text, "Missing: Gone");
    EXPECT_FALSE (find (result.missingItemId).enabled);

    EXPECT_EQ (describeWavetableSelection (entries, glass, {}, {}), "Glass");
    EXPECT_EQ (describeWavetableSelection (entries, 0, goneId, {}), "Missing: Gone");
}

TEST_F (RealRegistryFixture, OnlyPresentLoadableTablesUnderTheirOwnIdAreAccepted)
{
    struct Case
    {
        int itemId;
        bool accepted;
    };

    const auto entries = registry.getWavetableEntries();
    // The fixture's deleted table supplies the missing entry; its placeholder is the id its
    // disabled row carries.
    const auto placeholder = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.missing; })->unindexedOrder;

    // The refused ids are zero, a negative number, one with no table behind it, the missing
    // table's placeholder and the two numbers on either side of the step to 500000.
    for (const auto c : { Case { 1, true }, Case { glass, true }, Case { moss, true }, Case { 0, false }, Case { -3, false },
                          Case { 4000, false }, Case { placeholder, false }, Case { 499999, false }, Case { 500000, false } })
    {
        SCOPED_TRACE (c.itemId);
        EXPECT_EQ (isAcceptedWavetableChoice (registry, c.itemId), c.accepted);
    }

    // A table whose file goes away before its first load is refused.
    registry.registerWavetable (userTable ("Late.wav", { "User" }));
    // Registered while its file still existed, this table has a real index, unlike Gone, so the
    // refusal has to come from looking at the file and not from the number.
    const auto late = registry.findWavetableIndexById ("user:wavetable:" + folder["Late.wav"].getFullPathName());
    ASSERT_GT (late, 0);
    folder["Late.wav"].deleteFile();
    EXPECT_FALSE (isAcceptedWavetableChoice (registry, late)) << "its file is gone before the first load";
}
} // namespace
