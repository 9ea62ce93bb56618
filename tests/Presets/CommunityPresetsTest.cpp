/*
 * Checks how installed community presets are named, read and listed, with real folders written
 * below a sandboxed home. The fixture's install() writes a folder that is complete unless a test
 * replaces or drops one of its files, and reasonFor() reads it back through
 * readInstalledCommunityEntry and returns the refusal text. The name and label tests need no
 * folders at all. The listing takes no path, so the listing test works only because root lies
 * where listInstalledCommunityPresets looks inside the sandboxed home.
 */
#include "Presets/CommunityPresets.h"
#include "Presets/PresetSidecar.h"
#include "Support/HostileJson.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orvane;

namespace
{
/** Installed community folders inside a sandboxed home. */
struct CommunityPresetsTest : ::testing::Test
{
    // Stays ahead of root: members are initialised in the order they are declared, and root is
    // built from box.root.
    test::PresetSandbox box;
    juce::File root = box.root.getChildFile (".local/share/ORVANE/ORVANE/Community Presets");

    /** A complete install; each file's text can be replaced, or the file left out with "-". */
    juce::File install (const juce::String& folderName, const juce::String& sidecar = R"({"name": "Pad", "author": "Ann"})",
                        const juce::String& manifest = R"({"title": "Manifest Title"})",
                        const juce::String& installState = R"({"source": "community"})", bool withState = true)
    {
        const auto folder = root.getChildFile (folderName);
        folder.createDirectory();

        // The state file comes from a helper and not from a text argument, so "-" can't leave it
        // out and it needs a flag of its own.
        if (withState)
            test::writeStateFile (folder.getChildFile ("preset.orvpreset"), test::makePresetState());

        for (const auto& [name, text] : { std::pair { "preset.orvpreset.meta.json", sidecar }, std::pair { "manifest.json", manifest },
                                          std::pair { "install_state.json", installState } })
            if (text != "-")
                folder.getChildFile (name).replaceWithText (text);

        return folder;
    }

    juce::String reasonFor (const juce::File& folder)
    {
        // The placeholder shows whether a successful read clears the reason: if it were left
        // alone, "unset" would come back and the tests that expect "" would fail.
        juce::String reason = "unset";
        const auto record = readInstalledCommunityEntry (folder, folder.getFileName(), &reason);
        // An empty name is the mark of an unusable record, so it has to come with a reason, and a
        // named record without one.
        EXPECT_TRUE (record.name.isEmpty() == reason.isNotEmpty()) << reason;
        return reason;
    }
};
} // namespace

TEST (CommunityPresetNames, FolderNamesFromInstallKeys)
{
    // Outer spaces and dots go, runs of dots shrink to one, and other characters outside the kept
    // set become "_" one by one. So " #" gives "__", the two UTF-8 bytes of one accented letter
    // give a single "_", and "../../etc" passes through "._._etc" before its leading dot is
    // dropped.
    const std::pair<juce::String, juce::String> cases[] = {
        { "  Warm Pad #2  ", "Warm_Pad__2" }, { "a...b", "a.b" }, { "..hidden..", "hidden" }, { "...", "" },
        { "", "" }, { juce::String::fromUTF8 ("caf\xc3\xa9"), "caf_" }, { "../../etc", "_._etc" }, { "x-y_z.1", "x-y_z.1" },
    };

    for (const auto& [key, folder] : cases)
        EXPECT_EQ (sanitiseCommunityPresetFolderName (key), folder) << key;
}

TEST (CommunityPresetNames, JsonLabels)
{
    const auto manifest = juce::JSON::parse (R"({"tags": ["Warm", {"name": "Soft"}, 7, null, {"slug": "", "label": "Lab"}, {}, ""],
                                                 "single": "Ambient", "number": 2.5, "flag": true, "object": {}})");

    // An object gives its first label that isn't empty, here "label" after an empty "slug", and a
    // number becomes text. The null and the object without labels vanish, but an empty string in
    // the array is kept.
    EXPECT_EQ (readJsonLabelList (manifest, "tags"), juce::StringArray ({ "Warm", "Soft", "7", "Lab", "" }));
    // The list reader wants an array, while appendJsonLabels below also takes a lone string as one
    // label.
    EXPECT_TRUE (readJsonLabelList (manifest, "single").isEmpty());

    juce::StringArray labels;
    appendJsonLabels (manifest, "single", labels);
    appendJsonLabels (manifest, "object", labels);
    appendJsonLabels (manifest, "missing", labels);
    EXPECT_EQ (labels, juce::StringArray ({ "Ambient" }));

    EXPECT_EQ (jsonPropertyToString (manifest, "number"), "2.5");
    EXPECT_EQ (jsonPropertyToString (manifest, "flag"), "1");      // the framework's text form of true
    EXPECT_EQ (jsonPropertyToString (manifest, "object"), "");
    EXPECT_EQ (jsonPropertyToString (juce::var ("text"), "single"), "");
}

TEST_F (CommunityPresetsTest, EachBrokenInstallHasItsReason)
{
    // The installs are written while this table is built, so every folder exists before the first
    // is read. The deep manifest is well-formed, an object around 40 nested arrays, so only its
    // depth can get it refused; "[1]" parses too, but is no object.
    const std::pair<juce::File, const char*> cases[] = {
        { install ("no-state", R"({})", "{}", "{}", false), "missing preset.orvpreset" },
        { install ("no-sidecar", "-"), "missing preset.orvpreset.meta.json" },
        { install ("no-manifest", R"({})", "-"), "missing manifest.json" },
        { install ("no-install-state", R"({})", "{}", "-"), "missing install_state.json" },
        { install ("array-state", R"({})", "{}", "[1]"), "invalid install_state.json" },
        { install ("store-state", R"({})", "{}", R"({"source": "store"})"), "install_state.json is not a Community install" },
        { install ("bad-manifest", R"({})", "{\"title\": ", R"({})"), "invalid manifest.json" },
        { install ("deep-manifest", R"({})", "{\"a\": " + juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40) + "}"),
          "invalid manifest.json" },
        { install ("bypass-manifest", R"({})", orvane::test::jsonNestingBypass()), "invalid manifest.json" },
        { install ("bypass-install-state", R"({})", "{}", orvane::test::jsonNestingBypass()), "invalid install_state.json" },
    };

    for (const auto& [folder, reason] : cases)
        EXPECT_EQ (reasonFor (folder), reason) << folder.getFileName();

    // A FIFO in place of a file is refused, never opened (opening one would wait for a writer).
    const auto fifoFolder = install ("fifo-state", R"({})", "{}", "-");
    // Asserted because without the FIFO the folder would just lack the file, and the next check
    // would pass with the same reason.
    ASSERT_EQ (mkfifo (fifoFolder.getChildFile ("install_state.json").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (reasonFor (fifoFolder), "missing install_state.json");
}

TEST_F (CommunityPresetsTest, RecordsFallBackOnTheManifestAndInstallState)
{
    // The source is compared without its outer spaces and without regard to case; a missing source
    // is accepted as well, and only a different one is refused.
    EXPECT_EQ (reasonFor (install ("spaced", R"({})", "{}", R"({"source": " Community "})")), "");
    EXPECT_EQ (reasonFor (install ("sourceless", R"({})", "{}", R"({"title": "x"})")), "");

    // Empty texts count as missing, so the sidecar supplies nothing here. The install state's
    // title wins over the manifest's, the empty creator gives way to the author, "warm" merges
    // into "Warm", and the lone genre string counts as a list of one.
    const auto folder = install ("fallbacks", R"({"name": "", "author": "", "description": ""})",
                                 R"({"title": "From Manifest", "creator": "", "author": "Bo", "tags": ["Warm", {"name": "warm"}, 3], "genres": "Ambient"})",
                                 R"({"source": "community", "title": "From Install"})");
    juce::String reason;
    const auto record = readInstalledCommunityEntry (folder, "fallbacks", &reason);

    EXPECT_EQ (reason, "");
    EXPECT_EQ (record.file, folder.getChildFile ("preset.orvpreset"));
    EXPECT_EQ (record.source, PresetSourceType::Installed);
    EXPECT_EQ (record.packId, "Installed");
    EXPECT_EQ (record.name, "From Install");
    EXPECT_EQ (record.author, "Bo");
    EXPECT_EQ (record.description, "Installed locally from the ORVANE Community library.");
    EXPECT_EQ (record.tags.freeform, juce::StringArray ({ "Warm", "3" }));
    EXPECT_EQ (record.tags.genre, juce::StringArray ({ "Ambient" }));

    // With no name or title anywhere the key is used; it differs from the folder name here to show
    // which of the two is taken.
    const auto keyed = install ("keyed", R"({"name": ""})", "{}", "{}");
    EXPECT_EQ (readInstalledCommunityEntry (keyed, "the-key").name, "the-key");
}

TEST_F (CommunityPresetsTest, TheListingSortsUsableInstallsAndReportsTheRest)
{
    EXPECT_TRUE (listInstalledCommunityPresets().empty());       // no root yet

    install ("b", R"({"name": "beta"})");
    install ("a", R"({"name": "Alpha"})");
    // This folder, the dots-only one and the loose file below are passed over silently: they are
    // neither listed nor given a reason, unlike the broken install.
    install ("_staging", R"({"name": "Staged"})");
    install ("...", R"({"name": "Dots"})");
    install ("broken", R"({"name": "Broken"})", "-");
    root.getChildFile ("loose.orvpreset").replaceWithText ("x");

    juce::StringArray reasons;
    const auto records = listInstalledCommunityPresets (&reasons);

    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].name, "Alpha");
    EXPECT_EQ (records[1].name, "beta");
    EXPECT_EQ (reasons, juce::StringArray ({ "broken: missing manifest.json" }));
}
