/*
 * Loads and checks an installed preset pack, reads its presets and repairs an install that stopped
 * halfway. A pack loads when its metadata is accepted as a manifest, its install state repeats
 * that manifest's identity, and its packages pass validation and match the extracted files byte
 * for byte. Recovery reads a journal kept beside the pack folders and uses the same full load to
 * decide whether the live, previous or next folder survives. As it deletes and renames folders, it
 * runs under the pack's lock, taken by the caller or by itself. The write, flush and move helpers
 * at the end report success after the disk flush.
 */
#include "PurchasedPresetPacks.h"

#include "OrvSharePackage.h"

#include "Core/JsonText.h"
#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "Presets/CatalogValidators.h"
#include "Presets/PresetSidecar.h"

#include <ctime>
#include <filesystem>
#include <set>

namespace orvane::online
{

namespace
{
    const juce::String metadataFileName { "pack_metadata.json" };
    const juce::String installStateFileName { "install_state.json" };
    const juce::String journalSuffix { ".transaction.json" };
    // Loading compares these three entries with the extracted files of the same names in the
    // preset's folder.
    const char* const packageEntryNames[] { "manifest.json", "preset.orvpreset", "preset.orvpreset.meta.json" };

    // Read limits in bytes: 2 MiB for metadata, 64 KiB each for install state and journal, 100 MiB
    // for one package entry.
    constexpr juce::int64 maxMetadataBytes = 2097152;
    constexpr juce::int64 maxInstallStateBytes = 65536;
    constexpr juce::int64 maxJournalBytes = 65536;
    constexpr juce::int64 maxExtractedEntryBytes = 104857600;

    const juce::String cancelledText { "Purchased pack verification cancelled." };
    const juce::String folderMissingText { "Purchased pack directory is missing." };

    // The keys of an install state must equal this set exactly, so
    // makePurchasedPackInstallStateText has to write the same seven names; a key added in one
    // place alone makes loads fail.
    const std::set<juce::String> installStateKeys { "schemaVersion", "source", "packId", "packVersion",
                                                    "owningProductId", "manifestSha256", "installedUtc" };
    const juce::StringArray phases { "prepared", "backup_moved", "published", "committed" };

    // Returns false in every case, so a check can set its reason and leave in one statement; a
    // null error drops the text.
    bool fail (juce::String* error, const juce::String& text)
    {
        if (error != nullptr)
            *error = text;

        return false;
    }

    bool cancelled (const CancelPredicate& shouldCancel)
    {
        return shouldCancel != nullptr && shouldCancel();
    }

    /** A small local file parsed as one JSON object (bounded, no key twice); void otherwise. */
    juce::var parseLocalObject (const juce::MemoryBlock& content)
    {
        const auto text = text::readUtf8 (content);

        if (content.isEmpty() || ! text.has_value())
            return {};

        json::Bounds bounds;
        bounds.maxNesting = store::maxCatalogJsonNesting;
        // The metadata limit also serves the install state and journal, whose smaller byte limits
        // were applied when the file was read.
        bounds.maxLength = (int) maxMetadataBytes;
        bounds.duplicateNamesRefused = true;
        auto parsed = json::parseBounded (*text, bounds);
        return json::isObject (parsed) ? parsed : juce::var();
    }

    /** The regular file within 1..maxBytes, or nothing. */
    std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file, juce::int64 maxBytes)
    {
        auto content = platform::readRegularFile (file, maxBytes);
        return content.has_value() && ! content->isEmpty() ? content : std::nullopt;
    }

    // Empty passes because a journal may have no old version; recovery then does not consider the
    // previous folder as a source.
    bool isOptionalSha256 (const juce::String& text)
    {
        return text.isEmpty() || store::isSha256Hex (text);
    }

    juce::String formatUtcNow()
    {
        const auto now = std::time (nullptr);
        std::tm fields {};

        if (now == (std::time_t) -1 || gmtime_r (&now, &fields) == nullptr)
            return {};

        char text[64];
        // tm_year counts from 1900 and tm_mon from 0, so the values 100 and 0 print as 2000-01.
        std::snprintf (text, sizeof (text), "%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
                       fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
        return text;
    }

    /** Removes the folder if it is there (a link in its place is removed, never followed). */
    bool removeFolder (const juce::File& folder)
    {
        // Tested before exists(), which follows the link and would report a dangling one as
        // absent, leaving it in the way of a later move.
        if (folder.isSymbolicLink())
            return folder.deleteFile();

        return ! folder.exists() || folder.deleteRecursively (false);
    }

    // The second folder is not tried when the first fails; the journal then stays, and the next
    // recovery tries both again, counting an absent folder as removed.
    bool removeFolders (const juce::File& first, const juce::File& second)
    {
        return removeFolder (first) && removeFolder (second);
    }

    // The journal has to go last: without it, recovery sweeps next and previous folders away
    // without looking whether they hold a good version.
    void removeJournalWhen (bool foldersGone, const juce::File& journal)
    {
        if (foldersGone)
            journal.deleteFile();
    }

    /** The journal's fields, when it is a valid journal of this pack. */
    std::optional<PurchasedPackJournal> readJournal (const juce::File& file, const juce::String& packId)
    {
        const auto content = readSmallFile (file, maxJournalBytes);
        const auto object = content.has_value() ? parseLocalObject (*content) : juce::var();

        if (! json::isObject (object))
            return std::nullopt;

        PurchasedPackJournal journal;
        journal.transactionId = store::readStringField (object, "transactionId");
        journal.packId = store::readStringField (object, "packId");
        journal.packVersion = store::readStringField (object, "packVersion");
        journal.oldDirectory = store::readStringField (object, "oldDirectory");
        journal.newDirectory = store::readStringField (object, "newDirectory");
        journal.oldManifestSha256 = store::readStringField (object, "oldManifestSha256");
        journal.newManifestSha256 = store::readStringField (object, "newManifestSha256");
        journal.phase = store::readStringField (object, "phase");

        // Recovery deletes and renames the two folders named here, so their names are rebuilt from
        // the pack and transaction ids and must match. For pack demo, newDirectory has to be
        // .demo.next. followed by the 32 digits of the id; another path makes the journal invalid.
        const bool valid = journal.packId == packId && isPurchasedPackTransactionId (journal.transactionId)
                        && journal.newDirectory == "." + packId + ".next." + journal.transactionId
                        && journal.oldDirectory == "." + packId + ".previous." + journal.transactionId
                        && isOptionalSha256 (journal.oldManifestSha256) && store::isSha256Hex (journal.newManifestSha256)
                        && phases.contains (journal.phase);

        return valid ? std::optional (journal) : std::nullopt;
    }

    /** What recovery does once the journal is known to be valid. */
    void recoverFromJournal (const PurchasedPackJournal& journal, const juce::File& journalFile)
    {
        const auto root = getPurchasedPresetsFolder();
        const auto live = getPurchasedPackFolder (journal.packId);
        const auto next = root.getChildFile (journal.newDirectory);
        const auto previous = root.getChildFile (journal.oldDirectory);
        const auto& newSha = journal.newManifestSha256;
        const auto& oldSha = journal.oldManifestSha256;

        // A live folder that loads whole in either version wins, whatever the phase says, so a
        // finished swap whose cleanup was cut off just gets its cleanup. The old version is asked
        // about only when the journal names one.
        if (folderHoldsPurchasedPack (live, newSha)
            || (oldSha.isNotEmpty() && folderHoldsPurchasedPack (live, oldSha)))
        {
            removeJournalWhen (removeFolders (next, previous), journalFile);
            return;
        }

        // Live is absent or damaged: whatever is there goes, then one whole version comes back.
        // A version that holds but cannot be moved into place is kept, with the journal, for
        // the next attempt; only a version that does not hold is ever removed.
        if (! removeFolder (live))
            return;

        // The old version is tried before the new one. If an update stopped after live had become
        // previous, live is missing, previous still matches oldSha and is moved back, and next is
        // deleted: the update is undone. Live had to be removed first, since the move refuses an
        // existing destination.
        if (oldSha.isNotEmpty() && folderHoldsPurchasedPack (previous, oldSha))
        {
            // False can also mean that the rename worked and the flush did not. The journal then
            // stays, and the next recovery finds the version in live and finishes the cleanup.
            if (moveFolderDurably (previous, live))
                removeJournalWhen (removeFolder (next), journalFile);

            return;
        }

        // The new version is put in place only from a later phase than prepared. A first install
        // that stopped in prepared therefore falls through to the removal below and leaves no
        // pack.
        if (journal.phase != "prepared" && folderHoldsPurchasedPack (next, newSha))
        {
            if (moveFolderDurably (next, live))
                removeJournalWhen (removeFolder (previous), journalFile);

            return;
        }

        // Neither folder qualified, so both go and the pack ends up not installed.
        removeJournalWhen (removeFolders (next, previous), journalFile);
    }
} // namespace

//==============================================================================
juce::File getPurchasedPresetsFolder()
{
    const auto data = platform::getUserApplicationDataFolder();
    return data == juce::File() ? juce::File() : data.getChildFile ("ORVANE").getChildFile ("ORVANE").getChildFile ("Purchased Presets");
}

juce::File getPurchasedPackFolder (const juce::String& packId)
{
    const auto root = getPurchasedPresetsFolder();
    // getChildFile resolves parent steps such as .. in its argument, so the id is checked before
    // it becomes a folder name. An invalid id or a missing root gives an empty File, which callers
    // have to test for.
    return root != juce::File() && store::isValidCatalogIdentifier (packId) ? root.getChildFile (packId) : juce::File();
}

bool isPurchasedPackTransactionId (const juce::String& text)
{
    return text.length() == 32 && text.containsOnly ("0123456789abcdef");
}

juce::File getPurchasedPackJournalFile (const juce::String& packId)
{
    const auto root = getPurchasedPresetsFolder();
    // The journal lies beside the pack folder, as demo.transaction.json for pack demo, so it stays
    // put while the folder itself is moved or deleted.
    return root != juce::File() && store::isValidCatalogIdentifier (packId) ? root.getChildFile (packId + journalSuffix) : juce::File();
}

//==============================================================================
PurchasedPackLock::PurchasedPackLock (const juce::String& packId, int timeoutMs)
    : lock (getLockName (packId)),
      scoped (std::make_unique<platform::ProcessSharedLock::Scoped> (lock, timeoutMs))
{
}

// One name per pack keeps work on different packs from blocking each other; code that locks the
// same pack must use this exact name.
juce::String PurchasedPackLock::getLockName (const juce::String& packId)
{
    return "ORVANE.purchased-presets." + packId;
}

bool tryLockPurchasedPack (const juce::String& packId, bool alreadyHeld, std::unique_ptr<PurchasedPackLock>& holder)
{
    if (alreadyHeld)
        return true;

    // Lets go of a lock the holder may still have before trying the new one; make_unique alone
    // would build the new lock while the old one was still held. After a failed try the holder
    // keeps an object that is not locked.
    holder.reset();
    holder = std::make_unique<PurchasedPackLock> (packId, 0);
    return holder->isHeld();
}

//==============================================================================
bool loadPurchasedPack (const juce::File& folder, store::PresetPackManifest& manifest, juce::String* error,
                        bool checkPathIdentity, const CancelPredicate& shouldCancel)
{
    if (cancelled (shouldCancel))
        return fail (error, cancelledText);

    if (folder == juce::File() || ! folder.isDirectory())
        return fail (error, folderMissingText);

    const auto metadata = platform::readRegularFile (folder.getChildFile (metadataFileName), maxMetadataBytes);

    if (! metadata.has_value())
        return fail (error, "Purchased pack metadata is missing or oversized.");

    // This first parse just supplies the two ids that the manifest parser is asked to expect. They
    // come from the same file, so they cannot show that a pack lies in the wrong folder; the path
    // identity check does that.
    const auto outer = parseLocalObject (*metadata);
    const auto text = text::readUtf8 (*metadata).value_or (juce::String());
    const auto parsed = store::parseSignedPresetPackManifest (text, store::readStringField (outer, "pack_id"),
                                                              store::readStringField (outer, "owning_product_id"));

    if (! parsed.ok)
        return fail (error, parsed.message);

    // Filled before the remaining checks, so a caller may rely on manifest only when the result is
    // true.
    manifest = parsed.manifest;

    // Recovery passes false here, because it loads folders named like .demo.next. plus an id,
    // which can never equal the pack id.
    if (checkPathIdentity && folder.getFileName() != manifest.packId)
        return fail (error, "Purchased pack path identity mismatch.");

    if (! checkPurchasedPackProvenance (folder, manifest, error))
        return false;

    for (const auto& item : manifest.items)
    {
        if (cancelled (shouldCancel))
            return fail (error, cancelledText);

        const auto packageFile = folder.getChildFile ("packages").getChildFile (item.packageId + ".orvshare");

        // A walk stopped inside an item is a cancel, never reported as a damaged package.
        if (! verifyPurchasedPackage (folder, packageFile, item, shouldCancel))
            return fail (error, cancelled (shouldCancel) ? cancelledText
                                                         : "Purchased pack integrity verification failed for " + item.packageId + ".");
    }

    return true;
}

bool checkPurchasedPackProvenance (const juce::File& folder, const store::PresetPackManifest& manifest, juce::String* error)
{
    const auto content = readSmallFile (folder.getChildFile (installStateFileName), maxInstallStateBytes);

    if (! content.has_value())
        return fail (error, "Purchased pack install provenance is missing or oversized.");

    const auto state = parseLocalObject (*content);

    if (! json::isObject (state))
        return fail (error, "Purchased pack install provenance is invalid.");

    const auto text = [&state] (const char* key) { return store::readStringField (state, key); };
    // Ties the state to this very manifest: a state left from version 1.0 beside metadata for 1.1
    // fails on packVersion, and an extra or missing key fails on the key set.
    const bool matches = store::collectObjectKeys (state) == installStateKeys
                      && store::readIntegerField (state, "schemaVersion") == 1 && text ("source") == "purchased_pack"
                      && text ("packId") == manifest.packId && text ("packVersion") == manifest.packVersion
                      && text ("owningProductId") == manifest.owningProductId
                      && text ("manifestSha256") == manifest.manifestSha256
                      && store::isValidIso8601UtcTimestamp (text ("installedUtc"));

    return matches || fail (error, "Purchased pack install provenance does not match its signed manifest.");
}

// Checks a package against its manifest item, then its contents against the extracted copy. False
// stands for damage and cancel alike; loadPurchasedPack tells them apart by asking the predicate
// again, so a predicate that has once said true must keep saying so.
bool verifyPurchasedPackage (const juce::File& packFolder, const juce::File& packageFile,
                             const store::PresetPackManifestItem& item, const CancelPredicate& shouldCancel)
{
    // The size test is cheap and comes before validation and unpacking, so a truncated package is
    // refused early.
    if (cancelled (shouldCancel) || packageFile == juce::File() || ! platform::isRegularFile (packageFile)
        || packageFile.getSize() != item.packageSizeBytes)
        return false;

    DetailResponse expected;
    expected.delivery.packageId = item.packageId;
    expected.packageId = item.packageId;
    expected.delivery.presetId = item.presetId;

    if (! validateOrvSharePackage (packageFile, expected, item.packageSha256, true).ok)
        return false;

    const auto opened = openZipArchive (packageFile);

    if (opened == nullptr)
        return false;

    auto& archive = *opened;
    const auto presetFolder = packFolder.getChildFile ("presets").getChildFile (item.packageId);

    for (const auto* name : packageEntryNames)
    {
        if (cancelled (shouldCancel))
            return false;

        const auto packaged = readZipEntryBytes (archive, findZipEntry (archive, name), maxExtractedEntryBytes);
        const auto installed = platform::readRegularFile (presetFolder.getChildFile (name), maxExtractedEntryBytes);

        // Byte equality means that an edited preset or sidecar makes the whole pack fail to load.
        // Both copies are in memory at once, up to 100 MiB each.
        if (! packaged.has_value() || packaged->isEmpty() || ! installed.has_value() || *packaged != *installed)
            return false;
    }

    return true;
}

// Builds the record for one item without comparing its files with the package, so it belongs after
// a successful loadPurchasedPack.
bool readInstalledPurchasedPreset (const juce::File& packFolder, const store::PresetPackManifest& manifest,
                                   const store::PresetPackManifestItem& item, PresetInfo& record, juce::String* error)
{
    const auto folder = packFolder.getChildFile ("presets").getChildFile (item.packageId);
    const auto presetFile = folder.getChildFile ("preset.orvpreset");
    const auto sidecarFile = folder.getChildFile ("preset.orvpreset.meta.json");

    auto info = readPresetSidecar (presetFile);
    // From here the origin fields are set from the manifest and the known paths, replacing
    // whatever the sidecar reader put there.
    info.file = presetFile;
    info.sidecarFile = sidecarFile;
    info.source = PresetSourceType::Installed;
    // packId receives the display name; the identifier itself goes into purchasedPackRef.
    info.packId = manifest.displayName;
    info.productId = manifest.owningProductId;
    info.purchasedPackRef = manifest.packId;
    info.purchasedManifestSha256 = manifest.manifestSha256;
    info.purchasedItemId = item.packageId;
    info.purchasedPackVerified = false;

    // The sidecar is read again because info.name does not show whether the file had a text there;
    // without one, the preset id serves as the name.
    if (! readJsonObjectFile (sidecarFile)["name"].isString() || info.name.isEmpty())
        info.name = item.presetId;

    // Handed over before the last check, so record is filled even when the result is false.
    record = std::move (info);

    if (! platform::isRegularFile (record.file) || record.name.isEmpty())
        return fail (error, "Purchased preset metadata is invalid.");

    if (error != nullptr)
        error->clear();

    return true;
}

// Runs the full load with no way to cancel, so it costs as much as verifying the pack. An empty
// folder path or a load failure counts as not holding it.
bool folderHoldsPurchasedPack (const juce::File& folder, const juce::String& manifestSha256)
{
    store::PresetPackManifest manifest;
    return folder != juce::File() && folder.isDirectory() && loadPurchasedPack (folder, manifest, nullptr, false, {})
        && manifest.manifestSha256 == manifestSha256;
}

// Takes no lock but tells recovery that it is held, so the caller must hold the pack's lock. An
// empty expectedSha256 accepts whichever version is installed.
bool isPurchasedPackInstalled (const juce::String& packId, const juce::String& expectedSha256)
{
    recoverPurchasedPackTransaction (packId, true);

    store::PresetPackManifest manifest;
    return loadPurchasedPack (getPurchasedPackFolder (packId), manifest, nullptr, true, {})
        && (expectedSha256.isEmpty() || manifest.manifestSha256 == expectedSha256);
}

// A quick look at the state file alone, without lock, recovery or package checks. The returned
// hash tells what was recorded at install, not that the pack is still whole; empty means no
// matching record.
juce::String readPurchasedPackInstallState (const juce::String& packId, const juce::String& owningProductId)
{
    const auto folder = getPurchasedPackFolder (packId);

    if (folder == juce::File())
        return {};

    const auto content = readSmallFile (folder.getChildFile (installStateFileName), maxInstallStateBytes);
    const auto state = content.has_value() ? parseLocalObject (*content) : juce::var();
    const auto sha = store::readStringField (state, "manifestSha256");

    const bool matches = store::readStringField (state, "source") == "purchased_pack" && store::readStringField (state, "packId") == packId
                      && store::readStringField (state, "owningProductId") == owningProductId && store::isSha256Hex (sha);
    return matches ? sha : juce::String();
}

juce::String makePurchasedPackInstallStateText (const store::PresetPackManifest& manifest)
{
    auto* state = new juce::DynamicObject();
    state->setProperty ("schemaVersion", 1);
    state->setProperty ("source", "purchased_pack");
    state->setProperty ("packId", manifest.packId);
    state->setProperty ("packVersion", manifest.packVersion);
    state->setProperty ("owningProductId", manifest.owningProductId);
    state->setProperty ("manifestSha256", manifest.manifestSha256);
    state->setProperty ("installedUtc", formatUtcNow());
    // The var takes a counted reference to the object created with new, which is freed with it; no
    // delete is needed.
    return json::toSingleLineText (juce::var (state));
}

bool writePurchasedPackInstallState (const juce::File& folder, const store::PresetPackManifest& manifest)
{
    // loadPurchasedPack refuses a folder without this file, so it must be written before the
    // folder is checked or moved into place.
    return writeTextFileDurably (folder.getChildFile (installStateFileName), makePurchasedPackInstallStateText (manifest));
}

//==============================================================================
juce::String PurchasedPackJournal::toText() const
{
    auto* journal = new juce::DynamicObject();
    // readJournal looks the fields up by these names, so renaming one on this side alone makes new
    // journals invalid.
    journal->setProperty ("schemaVersion", 1);
    journal->setProperty ("transactionId", transactionId);
    journal->setProperty ("packId", packId);
    journal->setProperty ("packVersion", packVersion);
    journal->setProperty ("oldDirectory", oldDirectory);
    journal->setProperty ("newDirectory", newDirectory);
    journal->setProperty ("oldManifestSha256", oldManifestSha256);
    journal->setProperty ("newManifestSha256", newManifestSha256);
    journal->setProperty ("phase", phase);
    return juce::JSON::toString (juce::var (journal));
}

void recoverPurchasedPackTransaction (const juce::String& packId, bool lockHeld)
{
    // The id goes into paths and a wildcard pattern below, so it is checked before either is
    // built.
    if (! store::isValidCatalogIdentifier (packId))
        return;

    std::unique_ptr<PurchasedPackLock> lock;

    // A pack locked elsewhere is left alone without a message, since its journal and folders may
    // be in use by a running install.
    if (! tryLockPurchasedPack (packId, lockHeld, lock))
        return;

    const auto root = getPurchasedPresetsFolder();
    const auto journalFile = getPurchasedPackJournalFile (packId);

    if (! journalFile.existsAsFile())
    {
        // With no journal there is nothing to restore, so working folders are swept. For pack demo
        // the two patterns cover .demo.next. and .demo.previous. with whatever id follows; the
        // live folder has no leading dot and is not matched.
        const auto pattern = "." + packId + ".next.*;." + packId + ".previous.*";

        for (const auto& leftover : root.findChildFiles (juce::File::findDirectories, false, pattern))
            removeFolder (leftover);

        return;
    }

    // An invalid journal changes nothing: the file stays, and so do the folders, because the sweep
    // above runs only when no journal exists.
    if (const auto journal = readJournal (journalFile, packId))
        recoverFromJournal (*journal, journalFile);
}

void recoverAllPurchasedPackTransactions()
{
    const auto root = getPurchasedPresetsFolder();

    if (root == juce::File() || ! root.isDirectory())
        return;

    // Goes by journals rather than pack folders, because a swap cut off halfway may have left no
    // live folder to find. The name demo.transaction.json gives pack demo; false makes recovery
    // try that pack's own lock, so the caller should not hold it.
    for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*" + journalSuffix))
        if (const auto name = file.getFileName(); name.endsWith (journalSuffix))
            if (const auto packId = name.dropLastCharacters (journalSuffix.length()); store::isValidCatalogIdentifier (packId))
                recoverPurchasedPackTransaction (packId, false);
}

//==============================================================================
bool writeTextFileDurably (const juce::File& file, const juce::String& text)
{
    // The parent is flushed as well, since the folder entry for a new file can be lost in a power
    // cut even when its contents are on disk. If that flush fails, the result is false although
    // the file may already be replaced.
    return file != juce::File() && platform::replaceFileWithText (file, text) && platform::flushToDisk (file.getParentDirectory());
}

bool flushFolderContents (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory() || folder.isSymbolicLink())
        return false;

    std::error_code failure;
    // The error_code forms keep the walk from throwing. A failure to open or advance turns the
    // iterator into the end, so the loop stops and the last line sees the failure.
    std::filesystem::recursive_directory_iterator it (folder.getFullPathName().toStdString(), failure), end;

    for (; ! failure && it != end; it.increment (failure))
    {
        // Links are not followed (the walk does not enter them either).
        const auto status = it->symlink_status (failure);

        if (failure)
            return false;

        if ((std::filesystem::is_regular_file (status) || std::filesystem::is_directory (status))
            && ! platform::flushToDisk (juce::File (juce::String (it->path().string()))))
            return false;
    }

    // The walk does not list the top folder itself, so its own entries are flushed here, after
    // everything inside it.
    return ! failure && platform::flushToDisk (folder);
}

bool moveFolderDurably (const juce::File& source, const juce::File& destination)
{
    // The exists test alone would leave a gap in which the destination could appear; the rename
    // that refuses to replace closes it.
    if (source == juce::File() || destination == juce::File() || ! source.exists() || destination.exists()
        || ! platform::renameWithoutReplacing (source, destination))
        return false;

    // A move changes the entries of both parents, so both are flushed. False at this point means
    // that the folder has already moved.
    return platform::flushToDisk (source.getParentDirectory()) && platform::flushToDisk (destination.getParentDirectory());
}

} // namespace orvane::online
