#pragma once

#include "Platform/ProcessSharedLock.h"
#include "Presets/PresetInfo.h"
#include "Presets/PresetPackManifest.h"

#include <functional>
#include <memory>

/*  The purchased preset packs of this user: one folder per pack under "Purchased Presets" in
    the per-user application data, and everything that decides whether such a folder holds a
    valid installed pack.

        <root>/<packId>/                          the live folder of an installed pack
                        pack_metadata.json        the signed pack metadata, as received
                        install_state.json        the provenance record
                        packages/<package>.orvshare
                        presets/<package>/        manifest.json, preset.orvpreset and its sidecar
        <root>/.<packId>.next.<transaction>/      an install's staging folder
        <root>/.<packId>.previous.<transaction>/  the old live folder, moved aside
        <root>/<packId>.transaction.json          the install journal, while a transaction is open

    A pack counts as installed only when its signed metadata, provenance, every package and every
    extracted file verify. Every file of a pack folder is outside input (another program, a
    damaged disk or a hand may have changed it): each is read as a regular file within its cap
    and parsed with the bounded parser before anything looks at it.

    An install never edits a live folder: it stages a whole new folder, moves the old one aside
    and the new one in, and writes each step into the journal before taking it. The recovery
    returns the pack to one whole, verified version, or removes it. Everything that changes a
    pack folder runs under the pack's lock, shared by every thread and process of this user.

    Plain functions that touch only the file system; worker threads only (a full verification
    hashes every package).
*/
namespace orvane::online
{

/** Asked before each pack, item and file of a long walk: true stops it. May be empty. */
using CancelPredicate = std::function<bool()>;

/** <per-user application data>/ORVANE/ORVANE/Purchased Presets. Creates nothing. */
juce::File getPurchasedPresetsFolder();

/** The root's child named by the pack id; the empty path when the id fails the catalogue
    identifier rule.
*/
juce::File getPurchasedPackFolder (const juce::String& packId);

/** True for 32 characters of 0-9 and a-f. */
bool isPurchasedPackTransactionId (const juce::String& text);

//==============================================================================
/** One pack's lock ("ORVANE.purchased-presets." + the pack id), held while this lives. */
class PurchasedPackLock
{
public:
    /** Tries the lock for up to timeoutMs (0: without waiting); isHeld() tells. */
    PurchasedPackLock (const juce::String& packId, int timeoutMs);

    bool isHeld() const noexcept { return scoped != nullptr && scoped->isLocked(); }

    static juce::String getLockName (const juce::String& packId);

private:
    platform::ProcessSharedLock lock;
    std::unique_ptr<platform::ProcessSharedLock::Scoped> scoped;

    JUCE_DECLARE_NON_COPYABLE (PurchasedPackLock)
};

/** alreadyHeld: true at once, holder untouched. Otherwise a new lock of the pack, tried without
    waiting, replaces whatever the holder had; true when it is held.
*/
bool tryLockPurchasedPack (const juce::String& packId, bool alreadyHeld, std::unique_ptr<PurchasedPackLock>& holder);

//==============================================================================
/** The full integrity check of one pack folder: signed metadata, path identity (the folder's
    name is the pack id; off for a staging or previous folder), provenance, then every item's
    package and extracted files. False with the first failure's text in error (when given);
    manifest is filled once the metadata verified.
*/
bool loadPurchasedPack (const juce::File& folder, store::PresetPackManifest& manifest, juce::String* error,
                        bool checkPathIdentity, const CancelPredicate& shouldCancel);

/** Checks the folder's "install_state.json" against the manifest. */
bool checkPurchasedPackProvenance (const juce::File& folder, const store::PresetPackManifest& manifest, juce::String* error);

/** Checks one item: its package's exact size, validation in the purchased-pack contract with the
    item's identity and digest, and each of the three extracted files byte for byte against its
    entry.
*/
bool verifyPurchasedPackage (const juce::File& packFolder, const juce::File& packageFile,
                             const store::PresetPackManifestItem& item, const CancelPredicate& shouldCancel);

/** The installed preset record of one item (source Installed, the pack's identity, not yet
    verified). False with "Purchased preset metadata is invalid." when it is not loadable.
*/
bool readInstalledPurchasedPreset (const juce::File& packFolder, const store::PresetPackManifest& manifest,
                                   const store::PresetPackManifestItem& item, PresetInfo& record, juce::String* error);

/** The folder exists and loads (no path identity check) with this manifest SHA-256. */
bool folderHoldsPurchasedPack (const juce::File& folder, const juce::String& manifestSha256);

/** For a caller holding the pack lock: recovers the pack, then loads its live folder with the
    path identity check; true when it loads and expectedSha256 is empty or its SHA-256.
*/
bool isPurchasedPackInstalled (const juce::String& packId, const juce::String& expectedSha256);

/** The "manifestSha256" the live folder's provenance records for this pack and owning product,
    or empty. A quick look for the browser: no lock, no recovery, no verification.
*/
juce::String readPurchasedPackInstallState (const juce::String& packId, const juce::String& owningProductId);

/** The provenance record's single-line text for the manifest, stamped now (UTC). */
juce::String makePurchasedPackInstallStateText (const store::PresetPackManifest& manifest);

/** Writes folder/"install_state.json" durably. */
bool writePurchasedPackInstallState (const juce::File& folder, const store::PresetPackManifest& manifest);

//==============================================================================
/** The install journal's fields. */
struct PurchasedPackJournal
{
    juce::String transactionId, packId, packVersion, oldDirectory, newDirectory;
    juce::String oldManifestSha256, newManifestSha256, phase;

    /** The journal's text: multi-line JSON, keys in their fixed order. */
    juce::String toText() const;
};

/** <root>/<packId>.transaction.json */
juce::File getPurchasedPackJournalFile (const juce::String& packId);

/** Returns the pack to one whole version after an interrupted install, or removes it; a step
    that fails leaves the journal for the next attempt, and a journal that is not valid is never
    acted on. Without a journal, leftover staging and previous folders of the pack are removed.
    Does nothing when the lock is busy (lockHeld: the caller holds it).
*/
void recoverPurchasedPackTransaction (const juce::String& packId, bool lockHeld);

/** recoverPurchasedPackTransaction for every journal in the root named after a valid pack id. */
void recoverAllPurchasedPackTransactions();

//==============================================================================
/** Replaces the file with the text (UTF-8 as it is, no byte-order mark) through a temporary
    file in the same folder that is flushed to disk and renamed over it; then flushes the
    folder. The file holds the old or the new text whenever the process stops.
*/
bool writeTextFileDurably (const juce::File& file, const juce::String& text);

/** Flushes every file and folder below the folder, and the folder, to disk. False when the
    path is not a folder or anything cannot be flushed.
*/
bool flushFolderContents (const juce::File& folder);

/** One rename that never replaces (the destination must not exist; no copy), then both parent
    folders flushed.
*/
bool moveFolderDurably (const juce::File& source, const juce::File& destination);

} // namespace orvane::online
