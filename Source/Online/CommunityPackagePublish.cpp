/*
 * Turns a checked package archive into an installed folder and reads such folders back. A fresh
 * install extracts three fixed entries into a staging folder, adds the install record there and
 * then renames the whole folder to its final place, so a half-written install does not appear
 * under the final name. Where that place is already taken, the folder is adopted if it matches the
 * package, and otherwise the install fails and leaves it alone. The readers find an install again
 * through the key made from the item's detail.
 */
#include "CommunityPresetInstaller.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Presets/CommunityPresets.h"
#include "Presets/PresetSidecar.h"

#include <sys/stat.h>

/*  The publishing half of the community installer: a verified package becomes one folder
    under "Community Presets", and the reads of installed items.
*/
namespace orvane::online
{

#if ORVANE_TEST_SEAMS
 // The bare step name is qualified with CommunityInstallStep here. Without test seams the macro is
 // empty, so its uses leave just a semicolon.
 #define ORVANE_COMMUNITY_INSTALL_STEP(step) reachCommunityInstallStepForTesting (CommunityInstallStep::step)
#else
 #define ORVANE_COMMUNITY_INSTALL_STEP(step)
#endif

namespace
{
    const juce::String presetFileName { "preset.orvpreset" };
    const juce::String sidecarFileName { "preset.orvpreset.meta.json" };
    const juce::String manifestFileName { "manifest.json" };
    const juce::String installStateFileName { "install_state.json" };
    const juce::String stagingFolderName { "_staging" };

    // Extraction, comparison and the check after extraction walk this one list. The install record
    // is absent because it is written locally, not taken from the package.
    const juce::String* const packageEntryNames[] { &manifestFileName, &presetFileName, &sidecarFileName };

    constexpr auto installFailed = (int) CommunityInstallPhase::InstallFailed;

    /** The folder is a real folder (not a link) whose resolved path lies inside root. */
    bool isOwnFolderInside (const juce::File& folder, const juce::File& root)
    {
        // isDirectory() follows links, so a link to a folder would pass without the separate link
        // test.
        return folder.isDirectory() && ! folder.isSymbolicLink() && platform::isInsideFolder (folder, root);
    }

    /** Whether the installed folder's three files are the package's entries, byte for byte. */
    bool holdsThePackagesFiles (const juce::File& folder, const juce::File& packageFile)
    {
        const auto opened = openZipArchive (packageFile);

        if (opened == nullptr)
            return false;

        auto& archive = *opened;

        for (const auto* name : packageEntryNames)
        {
            const auto installed = platform::readRegularFile (folder.getChildFile (*name), maxOrvShareExpandedBytes);
            const auto packaged = readZipEntryBytes (archive, findZipEntry (archive, *name), maxOrvShareExpandedBytes);

            if (! installed.has_value() || ! packaged.has_value() || *installed != *packaged)
                return false;
        }

        return true;
    }

    /** Extracts the three named entries into the fresh folder: each created new, each copy
        stopped past its declared size and the whole past maxOrvShareExpandedBytes.
    */
    bool extractPackage (const juce::File& packageFile, const juce::File& folder)
    {
        const auto opened = openZipArchive (packageFile);

        if (opened == nullptr)
            return false;

        auto& archive = *opened;
        juce::int64 total = 0;

        for (const auto* name : packageEntryNames)
        {
            const auto index = findZipEntry (archive, *name);
            const auto* entry = archive.getEntry (index);
            std::unique_ptr<juce::InputStream> in (index >= 0 ? archive.createStreamForEntry (index) : nullptr);

            if (entry == nullptr || in == nullptr)
                return false;

            // With a limit of 100 and 70 already written, an entry that declares 40 may copy 30,
            // so it cannot reach its declared size and fails the test below.
            const auto allowed = juce::jmin (entry->uncompressedSize, maxOrvShareExpandedBytes - total);
            const auto copied = platform::copyStreamToNewFile (*in, folder.getChildFile (*name), allowed);

            // Short of its declared size, the entry was cut off or damaged.
            if (copied != entry->uncompressedSize)
                return false;

            total += copied;
            ORVANE_COMMUNITY_INSTALL_STEP (extracting);
        }

        return true;
    }

    /** Removes what earlier installs of this key left in staging ("<key>_<number>"). */
    void removeLeftoverStaging (const juce::File& stagingRoot, const juce::String& key)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (stagingRoot, false, key + "_*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            // The wildcard also matches longer keys. For key "abc", "abc_512" leaves "512" and is
            // removed, while "abc_12_512" leaves "12_512" and belongs to key "abc_12".
            const auto suffix = file.getFileName().substring (key.length() + 1);

            // For a link the link itself is deleted, and passing false keeps the recursive delete
            // from following links inside. Failures are ignored: a leftover does not block this
            // install.
            if (suffix.isNotEmpty() && suffix.containsOnly ("0123456789"))
                file.isSymbolicLink() ? (void) file.deleteFile() : (void) file.deleteRecursively (false);
        }
    }

    // The result comes in with paths and digest already set, so failures report them too. The
    // caller has already found the final folder absent.
    CommunityInstallResult publishFreshInstall (const juce::File& packageFile, const DetailResponse& detail, const juce::String& key,
                                                const juce::String& digest, const juce::File& root, CommunityInstallResult result)
    {
        const auto fail = [&result] (const juce::String& message)
        {
            result.phase = installFailed;
            result.ok = false;
            result.message = message;
            return result;
        };

        const auto stagingRoot = root.getChildFile (stagingFolderName);

        // A staging folder from an earlier install is reused. It has to lie inside root, where the
        // extracted files are one rename away from their final place.
        if ((! stagingRoot.isDirectory() && ! stagingRoot.createDirectory()) || ! isOwnFolderInside (stagingRoot, root))
            return fail ("Could not create Community staging folder.");

        removeLeftoverStaging (stagingRoot, key);

        // A fresh folder of our own: created here, never one that was already there.
        const auto staging = stagingRoot.getChildFile (key + "_" + juce::String (juce::Time::getMillisecondCounter()));

        // mkdir() fails if the name exists, even as a dangling link, whereas createDirectory()
        // accepts a folder that is already there.
        if (::mkdir (staging.getFullPathName().toRawUTF8(), 0755) != 0)
            return fail ("Could not create Community staging package folder.");

        const auto failAndRemove = [&] (const juce::String& message)
        {
            staging.deleteRecursively (false);
            return fail (message);
        };

        if (! extractPackage (packageFile, staging))
            return failAndRemove ("Could not extract the verified Community package.");

        for (const auto* name : packageEntryNames)
            if (! platform::isRegularFile (staging.getChildFile (*name)))
                return failAndRemove ("Verified package extraction did not produce the required files.");

        // The record goes in before the rename, so a folder published by this path appears with
        // its record in place.
        if (juce::String error; ! writeCommunityInstallState (staging, detail, key, digest, &error))
            return failAndRemove (error);

        ORVANE_COMMUNITY_INSTALL_STEP (recorded);

        // The caller tested the target some time ago, so this step must not replace a folder that
        // has appeared since.
        if (! platform::renameWithoutReplacing (staging, juce::File (result.installedFolder)))
            return failAndRemove ("Could not commit Community package into the final cache folder.");

        ORVANE_COMMUNITY_INSTALL_STEP (published);

        // Plain fail() here: staging has been renamed away, and the published folder is left where
        // it is.
        if (! platform::isRegularFile (juce::File (result.presetFile)) || ! platform::isRegularFile (juce::File (result.sidecarFile)))
            return fail ("Community preset install completed without required files.");

        result.phase = (int) CommunityInstallPhase::Installed;
        result.ok = true;
        result.message = "Community preset installed.";
        return result;
    }
} // namespace

//==============================================================================
CommunityInstallResult makeCommunityInstallFailure (int phase, const juce::String& key, const juce::String& message)
{
    CommunityInstallResult result;
    result.phase = phase;
    result.packageKey = key;
    result.message = message;
    return result;
}

CommunityInstallResult installVerifiedCommunityPackage (const juce::File& packageFile, const DetailResponse& detail,
                                                        const OrvSharePackageCheck& check, const juce::String& digest)
{
    const auto key = makeInstallPackageKey (detail);

    // Both conditions are tested before anything is created on disk, so a package whose check
    // failed goes no further than this.
    if (key.isEmpty() || ! check.ok)
        return makeCommunityInstallFailure (installFailed, key, "Community package has no stable package identity.");

    const auto root = getCommunityPresetsFolder();

    if (root == juce::File())
        return makeCommunityInstallFailure (installFailed, key, "Could not create Community Presets folder: the shared data folder is unknown");

    if (const auto created = root.createDirectory(); created.failed())
        return makeCommunityInstallFailure (installFailed, key, "Could not create Community Presets folder: " + created.getErrorMessage());

    const auto folder = getInstalledPackageFolder (key);

    // Starts as a failure and is turned into a success in the last steps, so the early returns
    // below need just a message.
    auto result = makeCommunityInstallFailure (installFailed, key, {});
    result.installedFolder = folder.getFullPathName();
    result.presetFile = folder.getChildFile (presetFileName).getFullPathName();
    result.sidecarFile = folder.getChildFile (sidecarFileName).getFullPathName();
    result.sha256 = digest;

    if (folder == juce::File())
    {
        result.message = "Community package has no stable package identity.";
        return result;
    }

    // exists() follows links, so a dangling link looks absent; the second test sends it to the
    // checks below, where it is not accepted.
    if (! folder.exists() && ! folder.isSymbolicLink())
        return publishFreshInstall (packageFile, detail, key, digest, root, result);

    // An existing install is adopted only when it is plainly this package; it is never changed.
    const auto installedSha = readInstalledCommunitySha256 (key);
    const auto hasRecord = platform::isRegularFile (folder.getChildFile (installStateFileName));
    const auto complete = isOwnFolderInside (folder, root) && platform::isRegularFile (juce::File (result.presetFile))
                       && platform::isRegularFile (juce::File (result.sidecarFile));
    // An unknown digest on either side is no conflict: "aa" against an empty record passes, "aa"
    // against "bb" does not.
    const auto sameDigest = digest.isEmpty() || installedSha.isEmpty() || digest == installedSha;

    // A recorded install is judged by its files' presence and digest; without a record, the files
    // themselves are compared with the package.
    if (! complete || ! sameDigest || (! hasRecord && ! holdsThePackagesFiles (folder, packageFile)))
    {
        result.message = "A different Community package is already installed for this package id. Automatic replacement is deferred.";
        return result;
    }

    // Writing the missing record lets isCommunityItemInstalled(), which requires it, report the
    // adopted folder as installed.
    if (juce::String error; ! hasRecord && ! writeCommunityInstallState (folder, detail, key, digest, &error))
    {
        result.message = error;
        return result;
    }

    result.phase = (int) CommunityInstallPhase::Installed;
    result.ok = true;
    result.message = "Community preset is already installed.";
    return result;
}

bool writeCommunityInstallState (const juce::File& folder, const DetailResponse& detail, const juce::String& key,
                                 const juce::String& digest, juce::String* error)
{
    auto* state = new juce::DynamicObject();
    // The var takes a reference to the object and frees it on return; state is valid only while
    // record lives.
    const juce::var record (state);
    state->setProperty ("schemaVersion", 1);
    state->setProperty ("installedUtc", juce::Time::getCurrentTime().toISO8601 (true));
    state->setProperty ("packageKey", key);
    state->setProperty ("package_id", detail.delivery.packageId.isNotEmpty() ? detail.delivery.packageId : detail.packageId);
    state->setProperty ("preset_id", detail.delivery.presetId);
    state->setProperty ("slug", detail.slug);
    state->setProperty ("title", detail.title);
    state->setProperty ("sha256", digest);
    state->setProperty ("version", detail.delivery.version);
    state->setProperty ("source", "community");

    if (platform::replaceFileWithText (folder.getChildFile (installStateFileName), json::toSingleLineText (record)))
        return true;

    // The text is set on failure only; after a success *error keeps what it held.
    if (error != nullptr)
        *error = "Could not write Community install_state.json.";

    return false;
}

juce::String readInstalledCommunitySha256 (const juce::String& key)
{
    const auto folder = getInstalledPackageFolder (key);

    // An empty result also stands for an unknown digest, which installVerifiedCommunityPackage()
    // does not count as a conflict.
    if (folder == juce::File())
        return {};

    return jsonPropertyToString (readJsonObjectFile (folder.getChildFile (installStateFileName)), "sha256");
}

bool isCommunityItemInstalled (const DetailResponse& detail)
{
    const auto folder = getInstalledPackageFolder (makeInstallPackageKey (detail));

    // Tests presence, not content. The manifest is not asked for, and a folder without its record
    // does not count as installed.
    return folder != juce::File() && folder.isDirectory() && platform::isRegularFile (folder.getChildFile (presetFileName))
        && platform::isRegularFile (folder.getChildFile (sidecarFileName)) && platform::isRegularFile (folder.getChildFile (installStateFileName));
}

bool readInstalledCommunityPreset (const DetailResponse& detail, PresetInfo& record, juce::String* error)
{
    const auto setError = [error] (const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    };

    const auto key = makeInstallPackageKey (detail);
    const auto folder = getInstalledPackageFolder (key);
    const auto presetFile = folder.getChildFile (presetFileName);

    if (key.isEmpty() || folder == juce::File() || ! platform::isRegularFile (presetFile))
    {
        setError ("Installed Community preset file is missing.");
        return false;
    }

    auto info = readPresetSidecar (presetFile);
    info.file = presetFile;
    info.sidecarFile = folder.getChildFile (sidecarFileName);
    info.source = PresetSourceType::Installed;
    info.packId = key;

    // Gaps in the sidecar are filled from the catalogue detail, with a second choice: an empty
    // name takes the title, or the slug if the title is empty too.
    if (info.name.isEmpty())
        info.name = detail.title.isNotEmpty() ? detail.title : detail.slug;

    if (info.author.isEmpty())
        info.author = detail.creator.isNotEmpty() ? detail.creator : detail.author;

    if (info.description.isEmpty())
        info.description = detail.description.isNotEmpty() ? detail.description : detail.excerpt;

    // The caller's record is overwritten even when the result is not loadable and false is
    // returned; it stays untouched when the preset file test above fails.
    record = std::move (info);

    if (record.isLoadable())
    {
        setError ({});
        return true;
    }

    setError ("Installed Community preset metadata is invalid.");
    return false;
}

} // namespace orvane::online
