/*
 * Runs loadNativeFactoryPacks over small pack folders that the tests write to disk, and checks the
 * entries and messages it leaves in the registry. A manifest supplies ids, names, categories and
 * versions; WAV files it does not list are discovered in the pack's folders and get ids built from
 * their relative paths. The fixture registers the built-in tables first, so the tests pick out
 * pack entries by id or origin. The category path helpers and the placeholder name check are also
 * tested on their own.
 */
#include "Wavetables/WavetableLibraryFiles.h"

#include "Wavetables/BuiltInWavetables.h"
#include "Support/HostileJson.h"
#include "WavFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using orvane::test::framedRamp;
using orvane::test::writeWav;

namespace
{
const juce::StringArray factory { "Factory", "Native Factory" };

juce::StringArray under (std::initializer_list<const char*> levels)
{
    auto path = factory;

    for (const auto* level : levels)
        path.add (level);

    return path;
}

/*  A registry with the built-in tables and a catalogue folder of packs written by each test. */
struct PackScanFixture : ::testing::Test
{
    PackScanFixture()
    {
        for (auto& set : makeBuiltInWavetableSets())
            registry.appendToBank (std::move (set));

        registry.registerBuiltInWavetables();
    }

    juce::File writeTable (const juce::String& relativePath)
    {
        const auto file = catalogue[relativePath];
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a File.
        EXPECT_TRUE (writeWav (file, { framedRamp (1) }));
        return file;
    }

    void writeManifest (const juce::String& pack, const juce::String& json)
    {
        const auto file = catalogue[pack + "/manifest.json"];
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (json));
    }

    // Returns a copy, so an entry fetched before a rescan still shows the earlier state.
    std::optional<WavetableRegistryEntry> entry (const juce::String& id) const
    {
        for (const auto& e : registry.getWavetableEntries())
            if (e.id == id)
                return e;

        return std::nullopt;
    }

    size_t countOrigin (WavetableOrigin origin) const
    {
        const auto entries = registry.getWavetableEntries();
        return (size_t) std::count_if (entries.begin(), entries.end(), [origin] (const auto& e) { return e.origin == origin; });
    }

    // Declared before the registry, which is constructed from it: members are built in declaration
    // order and destroyed in reverse, so the lock exists for the registry's whole life.
    juce::CriticalSection bankLock;
    WavetableRegistry registry { bankLock };
    orvane::test::ScratchFolder catalogue;
};
} // namespace

//==============================================================================
TEST (WavetableLibraryNames, CategoryPathsAndPlaceholderNames)
{
    EXPECT_EQ (makeNativeFactoryCategoryPath ({ "Bass", "  ", "Sub " }), under ({ "Bass", "Sub" }));
    // A path that already starts with the prefix, even in lower case, keeps its spelling and gets
    // no second prefix.
    EXPECT_EQ (makeNativeFactoryCategoryPath ({ "factory", "native factory", "Keys" }),
               juce::StringArray ({ "factory", "native factory", "Keys" }));
    EXPECT_EQ (makeNativeFactoryCategoryPath ({}), under ({ "Uncategorised" }));
    EXPECT_EQ (makeCategoryPathFromRelativeFile ("Saw.wav"), under ({ "Uncategorised" }));
    EXPECT_EQ (makeCategoryPathFromRelativeFile ("Pads/ Warm /Air.wav"), under ({ "Pads", "Warm" }));

    // The match ignores case and outer spaces. An empty name does not count as a placeholder,
    // since an item without a name takes its file's name instead.
    const std::pair<const char*, bool> names[] { { "Replace With Your Name", true }, { " WAVETABLE NAME ", true },
                                                  { "dummy", true }, { "A Placeholder", true }, { "Glass Bell", false },
                                                  { "", false } };

    for (const auto& [name, placeholder] : names)
        EXPECT_EQ (isPlaceholderWavetableName (name), placeholder) << name;
}

TEST_F (PackScanFixture, ListedItemsAndDiscoveredFilesAreRegistered)
{
    const auto saw = writeTable ("Synths/Leads/Saw.wav");
    writeTable ("Synths/Pads/Air.WAV");
    writeTable ("Synths/Root.wav");
    writeTable ("Synths/Bass/Sub.wav");
    // The raw string leaves the doubled backslash to JSON, which reads it as one, so the scan must
    // treat Leads\Saw.wav as Leads/Saw.wav. The padded packId is trimmed before it goes into the
    // ids.
    writeManifest ("Synths", R"({ "packId": " synths ", "version": "1.2",
        "items": [
            { "file": "Leads\\Saw.wav", "id": "saw", "name": "Big Saw", "categoryPath": ["Lead", "", "Mono"] },
            { "file": "./Bass/Sub.wav", "category": ["Bass"], "version": "2.0" },
            { "file": "Missing.wav", "id": "gone", "categoryPath": "not an array" },
            { "file": "Root.wav", "name": "Replace with name" },
            { "name": "No File" },
            "not an object"
        ] })");

    writeTable ("Loose/Deep/One.wav");
    writeManifest ("Loose", R"({ "packId": "loose" })");
    writeManifest ("NoId", R"({ "items": [] })");
    writeManifest ("Broken", "[1, 2, 3]");

    loadNativeFactoryPacks (registry, catalogue.get());

    // An entry's id is native, the packId and the item's id, joined by colons. An item without an
    // id, like a discovered file, uses file: and its path relative to the pack.
    const auto listed = entry ("native:synths:saw");
    ASSERT_TRUE (listed.has_value());
    EXPECT_EQ (listed->displayName, "Big Saw");
    EXPECT_EQ (listed->categoryPath, under ({ "Lead", "Mono" }));
    // This item has no version, so the pack's applies; Sub.wav below brings its own, which wins.
    EXPECT_EQ (listed->manifestVersion, "1.2");
    EXPECT_EQ (listed->filePath, saw.getFullPathName());
    EXPECT_TRUE (listed->factoryContent);
    EXPECT_GT (listed->index, 34);
    EXPECT_FALSE (listed->loaded);

    const auto sub = entry ("native:synths:file:Bass/Sub.wav");
    ASSERT_TRUE (sub.has_value());
    EXPECT_EQ (sub->displayName, "Sub") << "an empty name is the file's";
    EXPECT_EQ (sub->categoryPath, under ({ "Bass" }));
    EXPECT_EQ (sub->manifestVersion, "2.0");

    // A listed file that does not exist is still registered, marked as missing, and a category
    // that is not an array counts as none.
    const auto gone = entry ("native:synths:gone");
    ASSERT_TRUE (gone.has_value());
    EXPECT_TRUE (gone->missing);
    EXPECT_EQ (gone->categoryPath, under ({ "Uncategorised" }));

    const auto air = entry ("native:synths:file:Pads/Air.WAV");
    ASSERT_TRUE (air.has_value()) << "unlisted files are discovered";
    EXPECT_EQ (air->categoryPath, under ({ "Pads" }));
    EXPECT_TRUE (entry ("native:synths:file:Root.wav").has_value()) << "a skipped item's file is still discovered";
    EXPECT_FALSE (entry ("native:synths:file:Leads/Saw.wav").has_value()) << "a listed file is not discovered again";
    EXPECT_TRUE (entry ("native:loose:file:Deep/One.wav").has_value());
    // The six are saw, Sub, gone, Air and Root from Synths, and One from Loose; NoId and Broken
    // add nothing.
    EXPECT_EQ (countOrigin (WavetableOrigin::NativeFactory), 6u);

    const auto messages = registry.getMessages();
    // contains compares whole strings, so a message must be exactly the given text followed by the
    // manifest's full path.
    const auto has = [&messages] (const juce::String& start, const juce::String& pack)
    {
        return messages.contains (start + pack);
    };
    EXPECT_TRUE (has ("Skipping Native Factory scaffold placeholder item in: ", catalogue["Synths/manifest.json"].getFullPathName()));
    EXPECT_TRUE (has ("Skipping Native Factory manifest item without file path in: ", catalogue["Synths/manifest.json"].getFullPathName()));
    EXPECT_TRUE (has ("Native Factory manifest has no items array; auto-discovering WAV files in: ", catalogue["Loose/manifest.json"].getFullPathName()));
    EXPECT_TRUE (has ("Native Factory manifest missing packId: ", catalogue["NoId/manifest.json"].getFullPathName()));
    EXPECT_TRUE (has ("Invalid Native Factory manifest JSON: ", catalogue["Broken/manifest.json"].getFullPathName()));

    // A rescan keeps every index.
    const auto index = listed->index;
    loadNativeFactoryPacks (registry, catalogue.get());
    EXPECT_EQ (entry ("native:synths:saw")->index, index);
    EXPECT_EQ (countOrigin (WavetableOrigin::NativeFactory), 6u);
}

TEST_F (PackScanFixture, HostileManifestsNeverReachOutsideTheirPack)
{
    // A sibling of the catalogue folder. Its name starts with "outside-" because the catalogue's
    // name plus a suffix would pass the startsWith check below.
    const auto outside = catalogue.get().getParentDirectory().getChildFile ("outside-" + catalogue.get().getFileName());
    ASSERT_TRUE (writeWav (outside.getChildFile ("Secret.wav"), { framedRamp (1) }));
    const auto secret = outside.getChildFile ("Secret.wav").getFullPathName();

    writeTable ("Evil/Inside.wav");
    // Both links lie inside the pack, so their path text stays within it; only resolving them
    // shows that they lead out.
    std::filesystem::create_symlink (secret.toStdString(), catalogue["Evil/Linked.wav"].getFullPathName().toStdString());
    std::filesystem::create_symlink (outside.getFullPathName().toStdString(), catalogue["Evil/LinkedFolder"].getFullPathName().toStdString());

    // Absolute Unix, network, drive and home paths come first, then parent steps with either
    // slash, then the links. Sub/../../x.wav begins in a subfolder and still ends one level above
    // the pack.
    const char* escapes[] { "/etc/passwd", "\\\\server\\share\\x.wav", "C:\\Tables\\x.wav", "~/x.wav",
                            "../outside/Secret.wav", "Sub/../../x.wav", "..\\x.wav", "Linked.wav",
                            "LinkedFolder/Secret.wav", "LinkedFolder/New.wav" };
    juce::String items;

    for (const auto* path : escapes)
        items << (items.isEmpty() ? "" : ", ") << "{ \"file\": " << juce::JSON::toString (path) << " }";

    writeManifest ("Evil", "{ \"packId\": \"evil\", \"items\": [" + items + "] }");
    // The padding alone is maxManifestBytes long, so the members around it push the file past the
    // limit.
    writeManifest ("Huge", "{ \"packId\": \"huge\", \"pad\": \"" + juce::String::repeatedString ("x", (int) maxManifestBytes) + "\" }");
    writeManifest ("Deep", "{ \"packId\": \"deep\", \"items\": " + juce::String::repeatedString ("[", 5000) + " }");
    writeManifest ("Bypass", "{ \"packId\": \"bypass\", \"items\": " + orvane::test::jsonNestingBypass() + " }");
    // A refused manifest must not fall back to discovery, which would list this file as
    // native:huge:file:Table.wav.
    writeTable ("Huge/Table.wav");

    loadNativeFactoryPacks (registry, catalogue.get());

    for (const auto& e : registry.getWavetableEntries())
    {
        if (e.origin != WavetableOrigin::NativeFactory)
            continue;

        EXPECT_TRUE (e.filePath.startsWith (catalogue.get().getFullPathName())) << e.id;
        EXPECT_FALSE (e.id.contains ("Linked")) << e.id;
        EXPECT_FALSE (e.id.startsWith ("native:huge") || e.id.startsWith ("native:deep") || e.id.startsWith ("native:bypass")) << e.id;
    }

    EXPECT_TRUE (entry ("native:evil:file:Inside.wav").has_value());
    // Ten refused item paths and the refused manifests of Huge, Deep and Bypass give 10 + 3
    // messages.
    EXPECT_EQ (registry.getMessages().size(), 13) << registry.getMessages().joinIntoString ("\n");
    // LinkedFolder/New.wav names a file that does not exist, and checking the path must not create
    // it. Secret.wav stays the folder's only child.
    EXPECT_FALSE (outside.getChildFile ("New.wav").exists());
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    outside.deleteRecursively();
}

TEST_F (PackScanFixture, TheCatalogueFolderIsCreatedAndPlaceholderLeftoversRemoved)
{
    // Both levels are missing, so the scan has to create the parent too.
    const auto missingFolder = catalogue["Not/Yet"];
    loadNativeFactoryPacks (registry, missingFolder);
    EXPECT_TRUE (missingFolder.isDirectory());

    WavetableRegistryEntry leftover;
    leftover.id = "native:p:dummy";
    leftover.displayName = "Dummy Table";
    leftover.origin = WavetableOrigin::NativeFactory;
    leftover.filePath = catalogue["gone.wav"].getFullPathName();
    registry.registerWavetable (leftover);
    // Registration accepts the placeholder name, so the entry's absence after the scan is the
    // scan's doing.
    ASSERT_TRUE (entry ("native:p:dummy").has_value());

    loadNativeFactoryPacks (registry, catalogue.get());
    EXPECT_FALSE (entry ("native:p:dummy").has_value());
}
