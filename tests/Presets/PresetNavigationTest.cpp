/*
 * Checks which preset the next and previous commands land on. Each test writes preset files into
 * the sandbox, builds a manager that scans them, makes one preset current and then steps,
 * comparing the current name after each move. The source of the current preset, or the browser's
 * query while it is active, decides the list that is walked. Community presets are also listed
 * directly through free functions, without going through a manager step.
 */
#include "PresetManagerTestSupport.h"

#include "Presets/CommunityPresets.h"

using namespace orvane;
using orvane::test::PresetManagerFixture;

namespace
{
/** Presets on disk and a manager over them; loads go through the fake processor. */
struct PresetNavigationTest : PresetManagerFixture
{
    juce::File community = product.getChildFile ("Community Presets");

    void writePreset (const juce::File& folder, const juce::String& name)
    {
        ASSERT_TRUE (test::writeStateFile (folder.getChildFile (name + ".orvpreset"), test::makePresetState()));
    }

    // The listed name comes from the sidecar, not from the folder key. manifestTail is pasted in
    // just before the closing brace, so it must start with a comma, as in {"tags": ["Warm"],
    // "genres": ["Ambient"]}.
    void installCommunity (const juce::String& key, const juce::String& name, const juce::String& tags = "[]",
                           const juce::String& manifestTail = {})
    {
        const auto folder = community.getChildFile (key);
        ASSERT_TRUE (test::writeStateFile (folder.getChildFile ("preset.orvpreset"), test::makePresetState()));
        folder.getChildFile ("preset.orvpreset.meta.json").replaceWithText ("{\"name\": \"" + name + "\"}");
        folder.getChildFile ("manifest.json").replaceWithText ("{\"tags\": " + tags + manifestTail + "}");
        folder.getChildFile ("install_state.json").replaceWithText ("{\"source\": \"community\"}");
    }

    const PresetInfo& record (const juce::String& name)
    {
        for (const auto& r : manager->getIndex().getPresets())
            if (r.name == name)
                return r;

        // Callers need a reference even when nothing matches; the failure is not fatal, so the
        // test goes on with an empty record.
        static PresetInfo none;
        ADD_FAILURE() << name << " is not listed";
        return none;
    }

    void makeCurrent (PresetInfo r, PresetSourceType source)
    {
        // The record is a copy, so one file can be loaded as if it had been picked from another
        // source, such as Favorites, without touching the index.
        r.source = source;
        ASSERT_TRUE (manager->loadPreset (r, manager->getActiveCompareSlot())) << manager->getLastError();
    }

    juce::String current() const { return manager->getCurrentPreset().name; }
};
} // namespace

TEST_F (PresetNavigationTest, NextAndPreviousWrapAroundTheCurrentSourceInNameOrder)
{
    for (const auto* name : { "Charlie", "Alpha", "Bravo" })
        writePreset (userFolder, name);

    // Sorts before Alpha, so it would turn up at the wrap if factory presets were mixed into the
    // user list.
    writePreset (product.getChildFile ("FactoryPresets"), "Aardvark");
    makeManager();
    makeCurrent (record ("Bravo"), PresetSourceType::User);

    struct Step
    {
        int direction;
        const char* expected;
    };

    // Each step starts where the last one ended: Bravo, Charlie, wrap to Alpha, wrap back to
    // Charlie, Bravo.
    for (const auto& step : { Step { 1, "Charlie" }, Step { 1, "Alpha" }, Step { -1, "Charlie" }, Step { -1, "Bravo" } })
    {
        if (step.direction > 0)
            manager->loadNextPreset();
        else
            manager->loadPreviousPreset();

        EXPECT_EQ (current(), step.expected);
    }

    // A file deleted since the last scan is passed over.
    ASSERT_TRUE (userFolder.getChildFile ("Charlie.orvpreset").deleteFile());
    // From Bravo the next record is Charlie, still indexed but without a file, so the step goes on
    // and wraps to Alpha.
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Alpha");
}

TEST_F (PresetNavigationTest, TheBrowsersQueryDecidesTheList)
{
    for (const auto* name : { "Alpha", "Bravo", "Charlie" })
        writePreset (userFolder, name);

    for (const auto& [pack, name] : { std::pair { "X", "Xa" }, std::pair { "X", "Xb" }, std::pair { "Y", "Ya" } })
        writePreset (product.getChildFile ("Packs").getChildFile (pack), name);

    makeManager();
    makeCurrent (record ("Bravo"), PresetSourceType::User);

    // The current preset outside the list: next takes the first record, previous the last.
    manager->browseQueryActive = true;
    // Alpha and Charlie contain an "l" and Bravo does not, which puts the current preset outside
    // the list.
    manager->browseQuery.searchText = "l";
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Alpha");
    makeCurrent (record ("Bravo"), PresetSourceType::User);
    manager->loadPreviousPreset();
    EXPECT_EQ (current(), "Charlie");

    // A list of only the current preset loads nothing.
    manager->browseQuery.searchText = "charlie";
    // Counts undo snapshots rather than comparing names, because reloading Charlie would leave the
    // name the same.
    const auto loadsBefore = access->pushed.size();
    manager->loadNextPreset();
    manager->loadPreviousPreset();
    EXPECT_EQ (access->pushed.size(), loadsBefore);

    // The browser showing pack X steps through X only.
    manager->browseQuery = {};
    manager->browseQuery.source = PresetSourceType::Pack;
    manager->browsePackId = "X";
    // Charlie is not in the pack, so stepping starts at the first record, Xa; Ya must not appear
    // when Xb wraps.
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Xa");
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Xb");
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Xa");

    // Closed browser: a favourite steps through every source by name.
    manager->resetBrowseQuery();
    makeCurrent (record ("Charlie"), PresetSourceType::Favorites);
    // Within the user folder alone, Charlie would wrap to Alpha; reaching Xa shows that pack
    // presets are in the list too.
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Xa");
}

TEST_F (PresetNavigationTest, InstalledCommunityPresetsAreSteppedFromTheirFolders)
{
    installCommunity ("one", "One");
    installCommunity ("two", "Two");
    installCommunity ("three", "Three");
    // Without its manifest the folder no longer counts as installed, which leaves One and Two.
    community.getChildFile ("three/manifest.json").deleteFile();
    makeManager();

    const auto installed = listInstalledCommunityPresets();
    ASSERT_EQ (installed.size(), 2u);
    ASSERT_TRUE (manager->loadPreset (installed[0], manager->getActiveCompareSlot()));
    EXPECT_EQ (current(), "One");

    manager->loadNextPreset();
    EXPECT_EQ (current(), "Two");

    // A community preset that fails to load is passed over.
    community.getChildFile ("one/preset.orvpreset").replaceWithText ("not xml");
    // Two wraps to One, whose file is now unreadable, so Two is still current and the error of the
    // failed try can still be read.
    manager->loadNextPreset();
    EXPECT_EQ (current(), "Two");
    EXPECT_EQ (manager->getLastError(), "The selected preset file could not be loaded.");
}

TEST_F (PresetNavigationTest, TheCommunityListNeedsEveryRequiredTagAndOrdersWithoutTieBreak)
{
    installCommunity ("both", "Both", R"(["Warm"])", R"(, "genres": ["Ambient"])");
    installCommunity ("warm", "Warm Only", R"(["warm"])");
    installCommunity ("ambient", "Ambient Only", "[]", R"(, "genres": "ambient")");
    installCommunity ("none", "Plain");

    PresetQuery query;
    query.source = PresetSourceType::Installed;
    query.tags.genre.add ("Ambient");
    // Matches the manifest's "Warm": case and outer spaces are ignored. Only the first folder
    // carries both this tag and Ambient.
    query.tags.character.add (" warm ");

    const auto names = [] (const std::vector<PresetInfo>& records)
    {
        juce::StringArray n;

        for (const auto& r : records)
            n.add (r.name);

        return n;
    };

    EXPECT_EQ (names (buildCommunityNavigationList (query)), juce::StringArray ({ "Both" }));

    query.tags = {};
    query.searchText = "  ONLY ";
    query.sort = QuerySort::NameDescending;
    EXPECT_EQ (names (buildCommunityNavigationList (query)), juce::StringArray ({ "Warm Only", "Ambient Only" }));

    query.searchText = {};
    // With no text and no tags all four are listed, and this cast sort value is expected to give
    // ascending names.
    query.sort = (QuerySort) 9;
    EXPECT_EQ (names (buildCommunityNavigationList (query)), juce::StringArray ({ "Ambient Only", "Both", "Plain", "Warm Only" }));
}
