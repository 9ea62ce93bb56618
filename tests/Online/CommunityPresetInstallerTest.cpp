/*
 * Runs the Community installer on real package files inside a sandbox and checks both the returned
 * result and the exact tree left under the community root. The fixture's install() zips the
 * entries to a file, validates it and hands file, check and digest to
 * installVerifiedCommunityPackage; tests that need a false digest or a failing extraction make
 * those calls themselves. The later cases bypass the installer and lay files out by hand, to pin
 * down what isCommunityItemInstalled and readInstalledCommunityPreset accept. The sandbox has to
 * exist before the community root is looked up.
 */
#include "CommunityPackageFixture.h"
#include "Presets/CommunityPresets.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orvane::online;

/*  Publishing verified packages under the sandbox's community root, with real files. */
namespace
{
using namespace orvane::test;

// References to the fixture header's data, so files written by hand and expected contents use the
// same texts and not copies that could drift.
const auto& manifestText = glassManifest;
const auto& presetXml = glassPreset;
const auto& metaText = glassMeta;
const auto& key = glassKey;

std::vector<Entry> packageEntries() { return glassEntries(); }

class CommunityInstallFixture : public ::testing::Test
{
protected:
    // Numbers the files download1, download2 and so on, so a second package in the same test does
    // not overwrite the first. They lie in the sandbox root, outside the community root, and so do
    // not show up in treeOf (root).
    juce::File writePackage (const std::vector<Entry>& entries)
    {
        const auto bytes = orvane::test::makeZip (entries);
        const auto file = juce::File (sandbox.getRoot().string()).getChildFile ("download" + juce::String (++count) + ".orvshare");
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // A failed validation is reported, but the install still runs with that check: gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    CommunityInstallResult install (const std::vector<Entry>& entries, const DetailResponse& detail = glassDetail())
    {
        const auto file = writePackage (entries);
        const auto check = validateOrvSharePackage (file, detail, {}, false);
        EXPECT_TRUE (check.ok) << check.message;
        return installVerifiedCommunityPackage (file, detail, check, computeFileSha256Hex (file));
    }

    // Must stay above root: members are initialised in declaration order, and root is looked up in
    // the environment the sandbox sets up.
    const orvane::test::TestSandbox sandbox;
    const juce::File root = orvane::getCommunityPresetsFolder();
    int count = 0;
};
} // namespace

TEST_F (CommunityInstallFixture, AVerifiedPackageIsPublishedAsOneCompleteFolderWithItsRecord)
{
    const auto result = install (packageEntries());

    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.phase, (int) CommunityInstallPhase::Installed);
    EXPECT_EQ (result.message, "Community preset installed.");
    EXPECT_EQ (result.installedFolder, root.getChildFile (key).getFullPathName());
    EXPECT_EQ (result.sha256.length(), 64);
    EXPECT_EQ (result.sha256, result.sha256.toLowerCase());

    const auto folder = root.getChildFile (key);
    // The _staging folder itself remains after a successful install. A leftover inside it would
    // appear here as an extra path.
    EXPECT_EQ (treeOf (root), strings ({ "_staging", key, key + "/install_state.json", key + "/manifest.json",
                                                   key + "/preset.orvpreset", key + "/preset.orvpreset.meta.json" }))
        << "nothing is left in staging";
    EXPECT_EQ (folder.getChildFile ("preset.orvpreset").loadFileAsString().toStdString(), presetXml);

    // One line, its keys in their fixed order.
    const auto record = folder.getChildFile ("install_state.json").loadFileAsString();
    EXPECT_FALSE (record.containsChar ('\n'));
    EXPECT_EQ (memberNames (record), installStateKeys);
    EXPECT_EQ (readInstalledCommunitySha256 (key), result.sha256);
    EXPECT_TRUE (record.contains (R"("source": "community")"));

    EXPECT_TRUE (isCommunityItemInstalled (glassDetail()));
    orvane::PresetInfo info;
    // Starts non-empty so the check for "" below proves that a successful read clears the error.
    juce::String error = "stale";
    EXPECT_TRUE (readInstalledCommunityPreset (glassDetail(), info, &error));
    EXPECT_EQ (error, "");
    EXPECT_EQ (info.name, "Glass");
    EXPECT_EQ (info.packId, key);
    EXPECT_EQ (info.source, orvane::PresetSourceType::Installed);

    // Repeating an install counts as success; only the message tells it from a first one.
    const auto again = install (packageEntries());
    EXPECT_TRUE (again.ok);
    EXPECT_EQ (again.message, "Community preset is already installed.");
}

TEST_F (CommunityInstallFixture, AnExistingFolderIsAdoptedOnlyWhenItHoldsThePackagesOwnFiles)
{
    const auto different = "A different Community package is already installed for this package id. Automatic replacement is deferred.";

    struct Case
    {
        const char* name;
        std::string presetOnDisk;
        bool withSidecar;
        bool adopted;
    };

    // The second preset differs by a single trailing space, which means the same as XML, so
    // adoption has to go by exact content. The third shows that one absent file is enough to
    // refuse, even when the preset matches.
    const Case cases[] = {
        { "the package's files, no record", presetXml, true, true },
        { "a preset that differs", presetXml + " ", true, false },
        { "no sidecar", presetXml, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = root.getChildFile (key);
        // An adopting round leaves install_state.json behind, so the folder is rebuilt each time;
        // otherwise the next case would start with a record.
        folder.deleteRecursively();
        folder.createDirectory();
        folder.getChildFile ("manifest.json").replaceWithText (manifestText);
        folder.getChildFile ("preset.orvpreset").replaceWithText (c.presetOnDisk);

        if (c.withSidecar)
            folder.getChildFile ("preset.orvpreset.meta.json").replaceWithText (metaText);

        const auto before = treeOf (folder);
        const auto result = install (packageEntries());

        EXPECT_EQ (result.ok, c.adopted);
        EXPECT_EQ (result.message, c.adopted ? juce::String ("Community preset is already installed.") : juce::String (different));
        EXPECT_EQ (folder.getChildFile ("preset.orvpreset").loadFileAsString().toStdString(), c.presetOnDisk) << "never changed";
        // Adoption completes the folder by writing the missing record, while a refusal writes
        // none.
        EXPECT_EQ (folder.getChildFile ("install_state.json").existsAsFile(), c.adopted);

        // Only a refusal must leave the list of files as it was; adoption adds the record to it.
        if (! c.adopted)
        {
            EXPECT_EQ (treeOf (folder), before);
        }
    }

    // A recorded install of another package is not replaced either.
    root.getChildFile (key).deleteRecursively();
    EXPECT_TRUE (install (packageEntries()).ok);
    const auto file = writePackage (packageEntries());
    const auto check = validateOrvSharePackage (file, glassDetail(), {}, false);
    // The same file is offered under a digest other than the recorded one. With a record present,
    // matching files are not enough: the install is refused as a different package.
    const auto result = installVerifiedCommunityPackage (file, glassDetail(), check, juce::String::repeatedString ("0", 64));
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, different);
}

TEST_F (CommunityInstallFixture, ExtractionThatOverrunsOrCannotCompleteLeavesNoFolderForTheKey)
{
    const auto extractFailed = juce::String ("Could not extract the verified Community package.");

    // The directory declares less than the entry inflates to: validation trusts the directory,
    // the copy does not.
    auto bomb = packageEntries();
    // Relies on the preset being the second of glassEntries(). The entry inflates to the preset
    // plus 200000 bytes, against the 1024 declared on the next line.
    bomb[1].data = presetXml + std::string (200000, ' ');
    bomb[1].declaredSize = 1024;

    const auto file = writePackage (bomb);
    // Spelled out instead of calling install(), because the test means nothing unless validation
    // passes: the ASSERT stops it here, so the failure below can only come from the install step.
    auto check = validateOrvSharePackage (file, glassDetail(), {}, false);
    ASSERT_TRUE (check.ok) << check.message;
    const auto result = installVerifiedCommunityPackage (file, glassDetail(), check, computeFileSha256Hex (file));

    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.phase, (int) CommunityInstallPhase::InstallFailed);
    EXPECT_EQ (result.message, extractFailed);
    // The partly extracted folder is gone from staging too, not merely kept from being published.
    EXPECT_EQ (treeOf (root), strings ({ "_staging" }));

    // An earlier install killed mid-way left its staging folder behind; a new install of the
    // key removes it, and another key's is left alone.
    const auto staging = root.getChildFile ("_staging");
    // The stale folder is recognised by its name, the key followed by an underscore and a suffix.
    // create() also makes the missing parent folder.
    staging.getChildFile (key + "_123").getChildFile ("preset.orvpreset").create();
    staging.getChildFile ("other_456").createDirectory();
    EXPECT_TRUE (install (packageEntries()).ok);
    EXPECT_EQ (treeOf (staging), strings ({ "other_456" }));

    // A link planted where the installed folder goes is never followed or replaced.
    const auto elsewhere = juce::File (sandbox.getRoot().string()).getChildFile ("elsewhere");
    elsewhere.createDirectory();
    // The folder installed a few lines up has to go first, as symlink() fails when its path
    // already exists.
    root.getChildFile (key).deleteRecursively();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), root.getChildFile (key).getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (install (packageEntries()).ok);
    // An empty list means nothing was written through the link. The next check shows that the link
    // itself was not swapped for a real folder.
    EXPECT_EQ (treeOf (elsewhere), juce::StringArray());
    EXPECT_TRUE (root.getChildFile (key).isSymbolicLink());
}

// An item whose key were _staging would be installed over the folder that other installs extract
// into. Changes of case and surrounding spaces must not get past the rule, hence the three
// spellings.
TEST (CommunityInstallKeys, TheStagingFolderIsNoItemsKey)
{
    const orvane::test::TestSandbox sandbox;

    for (const auto* name : { "_staging", "_STAGING", " _Staging " })
    {
        DetailResponse detail;
        detail.slug = name;
        EXPECT_EQ (makeInstallPackageKey (detail), "") << name;
        EXPECT_EQ (getInstalledPackageFolder (name), juce::File()) << name;

        // File, check and digest are left at their defaults, yet the message is about the
        // identity: that is what gets reported first.
        const auto result = installVerifiedCommunityPackage ({}, detail, {}, {});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, "Community package has no stable package identity.");
        EXPECT_FALSE (isCommunityItemInstalled (detail));
    }

    orvane::PresetInfo info;
    juce::String error;
    EXPECT_FALSE (readInstalledCommunityPreset ({}, info, &error));
    EXPECT_EQ (error, "Installed Community preset file is missing.");
}

TEST_F (CommunityInstallFixture, InstalledItemsAreRecognisedByTheirThreeFilesAndReadWithTheCataloguesTextsAsFallback)
{
    const auto folder = root.getChildFile (key);

    struct Installed
    {
        const char* what;
        std::vector<const char*> files;
        bool presetIsFolder;
        bool installed;
    };

    const Installed layouts[] = {
        { "complete", { "preset.orvpreset", "preset.orvpreset.meta.json", "install_state.json" }, false, true },
        { "no record", { "preset.orvpreset", "preset.orvpreset.meta.json" }, false, false },
        { "no sidecar", { "preset.orvpreset", "install_state.json" }, false, false },
        { "the preset a folder", { "preset.orvpreset.meta.json", "install_state.json" }, true, false },
        { "no folder", {}, false, false },
    };

    for (const auto& layout : layouts)
    {
        folder.deleteRecursively();

        // The folder is created only when it will hold something, so that the last layout really
        // has no folder at all.
        if (! layout.files.empty() || layout.presetIsFolder)
        {
            ASSERT_TRUE (folder.createDirectory());
        }

        // The content is just an empty object: being installed is decided by the files' presence,
        // not by what they say.
        for (const auto* name : layout.files)
            folder.getChildFile (name).replaceWithText ("{}");

        if (layout.presetIsFolder)
            folder.getChildFile ("preset.orvpreset").createDirectory();

        EXPECT_EQ (isCommunityItemInstalled (glassDetail()), layout.installed) << layout.what;
    }

    struct Names
    {
        const char* what;
        juce::String sidecar, title, slug, creator, author;
        juce::String name, expectedAuthor;
    };

    // An empty name and an absent one end differently: "" falls back to the title and then the
    // slug, while a sidecar without the member yields "preset", the file's name without its
    // extension, even though a title is there.
    const Names cases[] = {
        { "the sidecar's own texts", R"({"name": "Glass II", "author": "Bo"})", "Glass", "glass", "Ada", "Cy", "Glass II", "Bo" },
        { "an empty name takes the title, an empty author the creator", R"({"name": "", "author": ""})", "Glass", "glass", "Ada", "Cy", "Glass", "Ada" },
        { "then the slug and the author", R"({"name": "", "author": ""})", "", "glass", "", "Cy", "glass", "Cy" },
        { "no name at all is the file's own name", R"({"author": "Bo"})", "Glass", "glass", "Ada", "Cy", "preset", "Bo" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        // No install_state.json is written in this loop, yet the reads succeed: reading a preset
        // does not depend on the record, unlike isCommunityItemInstalled.
        ASSERT_TRUE (folder.createDirectory());
        folder.getChildFile ("preset.orvpreset").replaceWithText (presetXml);
        folder.getChildFile ("preset.orvpreset.meta.json").replaceWithText (c.sidecar);

        auto detail = glassDetail();
        detail.title = c.title;
        detail.slug = c.slug;
        detail.creator = c.creator;
        detail.author = c.author;
        detail.description = {};

        orvane::PresetInfo info;
        juce::String error = "stale";
        EXPECT_TRUE (readInstalledCommunityPreset (detail, info, &error));
        EXPECT_EQ (error, "");
        EXPECT_EQ (info.name, c.name);
        EXPECT_EQ (info.author, c.expectedAuthor);
        EXPECT_EQ (info.description, "A glassy pad.") << "the excerpt, as the detail has no description";
        EXPECT_EQ (info.sidecarFile, folder.getChildFile ("preset.orvpreset.meta.json"));
    }
}
