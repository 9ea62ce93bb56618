/*
 * Installs a purchased preset pack on a worker thread so that the live pack folder is replaced as
 * a whole. PaidPresetPackInstaller starts a Worker, which calls runPaidPackInstall, and progress
 * and the result travel back through posted messages tagged with a generation. PaidPackInstall
 * takes the pack lock, settles any earlier transaction, then downloads, validates, extracts and
 * re-verifies the items one after another in a staging folder. Publishing then moves folders while
 * a journal records the phase, and that order must stay as it is. Apart from publishing, the long
 * steps watch a shared cancellation.
 */
#include "PaidPresetPackInstaller.h"

#include "OnlineEndpoints.h"
#include "OrvSharePackage.h"

#include "Platform/FileAccess.h"
#include "Updater/ProductVersion.h"

#include <juce_events/juce_events.h>
#include <sodium.h>

#include <array>
#include <limits>
#include <mutex>

namespace orvane::online
{

#if ORVANE_TEST_SEAMS
namespace
{
    // Guards the hook and both limits below, because a test sets them on its own thread while an
    // install reads them on the worker.
    std::mutex seamLock;
    std::function<void (PaidPackInstallStep)> stepHook;
    int stallLimitForTesting = 0, totalLimitForTesting = 0;

    // Copies the hook under the lock but calls it after the lock is released. The mutex is not
    // recursive, so a hook that set a new hook or new timeouts while the lock was held would
    // deadlock.
    void reachStep (PaidPackInstallStep step)
    {
        std::function<void (PaidPackInstallStep)> hook;
        {
            const std::lock_guard<std::mutex> guard (seamLock);
            hook = stepHook;
        }

        if (hook)
            hook (step);
    }
} // namespace

void setPaidPackInstallStepHookForTesting (std::function<void (PaidPackInstallStep)> hook)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    stepHook = std::move (hook);
}

// A limit of zero or less leaves the built-in constant in force, and each limit is judged
// separately. Passing 200 and 0 shortens only the stall limit.
void setPaidPackDownloadTimeoutsForTesting (int stallMs, int totalMs)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    stallLimitForTesting = stallMs;
    totalLimitForTesting = totalMs;
}

 // The argument is the bare enumerator name, so the call sites compile in both builds. Without the
 // test seams the macro expands to nothing and only an empty statement remains.
 #define ORVANE_PAID_INSTALL_STEP(step) reachStep (PaidPackInstallStep::step)
#else
 #define ORVANE_PAID_INSTALL_STEP(step)
#endif

//==============================================================================
namespace
{
    using State = PaidPackInstallState;

    constexpr int blockBytes = 32768;
    const char* const packageEntryNames[] { "manifest.json", "preset.orvpreset", "preset.orvpreset.meta.json" };

    const juce::String downloadingText { "Downloading purchased presets..." };
    const juce::String verifyingText { "Verifying purchased presets..." };
    const juce::String installingText { "Installing purchased preset pack..." };

    // Keeps the success flag and the state in agreement: the flag is true for Installed alone, and
    // the state also goes out as an int.
    PaidPackInstallResult makeResult (const store::PresetPackManifest& manifest, State state, const juce::String& code,
                                      const juce::String& message)
    {
        return { state == State::Installed, (int) state, code, message, manifest.packId };
    }

    PaidPackInstallResult commitFailure (const store::PresetPackManifest& manifest, const juce::String& message)
    {
        return makeResult (manifest, State::InstallFailed, "install_commit_failed", message);
    }

    /** How one download or extraction ended. */
    enum class StepOutcome
    {
        success,
        cancelled,
        downloadFailed,
        digestMismatch,
        storageFailed,
        invalid
    };

    // Read once per package download, so a limit changed by a test applies from the next item on
    // and not to a transfer already running.
    std::pair<int, int> getDownloadTimeouts()
    {
        auto limits = std::make_pair (PaidPresetPackInstaller::stallTimeoutMs, PaidPresetPackInstaller::totalTimeoutMs);
       #if ORVANE_TEST_SEAMS
        const std::lock_guard<std::mutex> guard (seamLock);
        limits.first = stallLimitForTesting > 0 ? stallLimitForTesting : limits.first;
        limits.second = totalLimitForTesting > 0 ? totalLimitForTesting : limits.second;
       #endif
        return limits;
    }

    /** One version part: leading decimal digits, saturated; 0 when there are none. */
    juce::int64 readVersionPart (const juce::String& text)
    {
        // Capping after each digit keeps the arithmetic in range: the value never exceeds
        // 2147483647 before it is multiplied by ten, which fits easily in 64 bits. "99999999999"
        // therefore reads as 2147483647, and "12rc" reads as 12 because the loop stops at the
        // first non-digit.
        constexpr auto limit = (juce::int64) std::numeric_limits<int>::max();
        juce::int64 value = 0;

        for (auto p = text.trimStart().getCharPointer(); p.isDigit(); ++p)
            value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));

        return value;
    }

    // Cuts the text at the first hyphen and reads at most three dotted parts, with missing ones
    // left at zero. "2.4.1-beta" gives {2, 4, 1} and "2.4" gives {2, 4, 0}, so a pre-release
    // counts as equal to its release and a fourth part is ignored.
    std::array<juce::int64, 3> readVersion (const juce::String& version)
    {
        const auto parts = juce::StringArray::fromTokens (version.upToFirstOccurrenceOf ("-", false, false), ".", {});
        std::array<juce::int64, 3> numbers {};

        for (int i = 0; i < 3 && i < parts.size(); ++i)
            numbers[(size_t) i] = readVersionPart (parts[i]);

        return numbers;
    }

    /** The body of one package, checked by its head and hashed as it reaches its new file. */
    class PackageWriter final : public platform::HttpsBodyWriter
    {
    public:
        PackageWriter (platform::NewFile& fileToWrite, const store::PresetPackManifestItem& itemToFetch, std::function<void (juce::int64)> written)
            : file (fileToWrite), item (itemToFetch), onWritten (std::move (written))
        {
            crypto_hash_sha256_init (&hash);
        }

        bool begin (int status, const juce::StringPairArray& headers, juce::int64) override
        {
            // The comma expression records the refusal and returns false. The flag lets download()
            // report a failed download after the fetch has returned.
            if (status < 200 || status > 299)
                return headRefused = true, false;

            // A header JUCE 7's stream lost reads as missing, which fails these checks.
            const auto header = [&headers] (const char* name)
            {
                for (int i = 0; i < headers.size(); ++i)
                    if (headers.getAllKeys()[i].trim().equalsIgnoreCase (name))
                        return headers.getAllValues()[i].trim();

                return juce::String();
            };

            const auto type = header ("Content-Type").upToFirstOccurrenceOf (";", false, false).trim();
            const auto encoding = header ("Content-Encoding");
            const auto length = header ("Content-Length");

            // The length must be present and match the manifest exactly, so an answer without
            // Content-Length is refused before a byte is stored. Limiting it to 18 digits keeps
            // the conversion inside 64 bits. A content encoding other than identity is refused
            // because the size and digest in the manifest describe the bytes as they are written.
            const bool accepted = (type == "application/vnd.fernquartz.orvshare+zip" || type == "application/zip"
                                   || type == "application/octet-stream")
                               && (encoding.isEmpty() || encoding == "identity")
                               && length.isNotEmpty() && length.length() <= 18 && length.containsOnly ("0123456789")
                               && length.getLargeIntValue() == item.packageSizeBytes;

            headRefused = ! accepted;
            return accepted;
        }

        bool write (const char* data, int numBytes) override
        {
            // The file comes first, so the digest covers only blocks that the file accepted. The
            // separate flag is what lets download() tell a full disk from a broken connection,
            // since both end the transfer early.
            if (! file.write (data, (size_t) numBytes))
                return storageFailed = true, false;

            crypto_hash_sha256_update (&hash, reinterpret_cast<const unsigned char*> (data), (unsigned long long) numBytes);
            onWritten (file.getBytesWritten());
            ORVANE_PAID_INSTALL_STEP (downloading);
            return true;
        }

        // Finalizes the running hash, so it may be called once, after the last write. The text is
        // 64 lowercase hex digits without separators, and the comparison with the manifest's
        // digest is case-sensitive.
        juce::String getDigest()
        {
            unsigned char digest[crypto_hash_sha256_BYTES];
            crypto_hash_sha256_final (&hash, digest);
            return juce::String::toHexString (digest, (int) sizeof (digest), 0);
        }

        bool headRefused = false, storageFailed = false;

    private:
        platform::NewFile& file;
        const store::PresetPackManifestItem& item;
        std::function<void (juce::int64)> onWritten;
        crypto_hash_sha256_state hash;
    };

    /** One run of the installer. */
    class PaidPackInstall
    {
    public:
        // Keeps references to its arguments instead of copies, so the caller's objects must
        // outlive run(). The summed package sizes become the fixed total for progress.
        PaidPackInstall (const store::PresetPackManifest& manifestToInstall, const juce::String& metadata, const juce::String& base,
                         const juce::String& credential, const std::function<void (const PaidPackInstallProgress&)>& progress,
                         platform::HttpsCancellation& cancel)
            : manifest (manifestToInstall), metadataText (metadata), baseUrl (base), accessCredential (credential),
              onProgress (progress), cancellation (cancel)
        {
            for (const auto& item : manifest.items)
                bytesTotal += item.packageSizeBytes;
        }

        PaidPackInstallResult run()
        {
            // These two checks come before the lock and before any folder is touched, so a refusal
            // here leaves the disk unchanged.
            if (! PaidPresetPackInstaller::isClientVersionSupported (manifest.minimumOrvaneVersion, fernquartz::updater::getProductVersionString()))
                return makeResult (manifest, State::UnsupportedClient, "unsupported_client", "This pack requires a newer ORVANE version.");

            if (! PaidPresetPackInstaller::isCredentialAcceptable (accessCredential))
                return makeResult (manifest, State::DownloadFailed, "authentication_failed", "Could not authorize this pack download.");

            // Held until run() returns, so staging, publishing and the removal of a failed staging
            // folder all happen under the same lock.
            const PurchasedPackLock lock (manifest.packId, PaidPresetPackInstaller::lockTimeoutMs);

            if (! lock.isHeld())
                return commitFailure (manifest, "This preset pack is already being installed.");

            root = getPurchasedPresetsFolder();

            if (root == juce::File() || ! root.createDirectory() || getPurchasedPackFolder (manifest.packId) == juce::File())
                return makeResult (manifest, State::InstallFailed, "disk_not_writable", "Could not create the Purchased Presets folder.");

            // Must run before the installed check and before new folders are named, so that both
            // start from a settled state and not from the middle of an interrupted transaction.
            recoverPurchasedPackTransaction (manifest.packId, true);

            // Compares by manifest digest, not by version text. The same manifest ends here
            // without a download, while a changed manifest for the same pack goes through a full
            // replacement.
            if (isPurchasedPackInstalled (manifest.packId, manifest.manifestSha256))
                return makeResult (manifest, State::Installed, {}, "Preset pack is already installed.");

            journal.transactionId = juce::Uuid().toString();
            journal.packId = manifest.packId;
            journal.packVersion = manifest.packVersion;
            // The transaction id makes both names unique to this run. For a pack "drums" they are
            // ".drums.previous." and ".drums.next.", each followed by the id. Both folders sit
            // directly under the root, beside each other, and the journal stores only their names.
            journal.oldDirectory = "." + manifest.packId + ".previous." + journal.transactionId;
            journal.newDirectory = "." + manifest.packId + ".next." + journal.transactionId;
            journal.newManifestSha256 = manifest.manifestSha256;
            staging = root.getChildFile (journal.newDirectory);
            previous = root.getChildFile (journal.oldDirectory);
            live = getPurchasedPackFolder (manifest.packId);

            if (! staging.createDirectory() || ! staging.getChildFile ("packages").createDirectory()
                || ! staging.getChildFile ("presets").createDirectory()
                || ! writeTextFileDurably (staging.getChildFile ("pack_metadata.json"), metadataText))
                return removeStaging (makeResult (manifest, State::InstallFailed, "disk_not_writable", "Could not stage the purchased preset pack."));

            if (auto failure = stageItems())
                return removeStaging (*failure);

            return publish();
        }

    private:
        void progress (State state, int index, const juce::String& text)
        {
            // Byte counts cover the whole pack and not the current item, and the callback runs on
            // the installing thread.
            onProgress ({ (int) state, index, (int) manifest.items.size(), bytesDone, bytesTotal, text });
        }

        bool exitRequested() const { return cancellation.isCancelled(); }

        PaidPackInstallResult removeStaging (PaidPackInstallResult result)
        {
            staging.deleteRecursively (false);
            return result;
        }

        PaidPackInstallResult cancelled() const
        {
            return makeResult (manifest, State::Cancelled, "install_cancelled", "Preset pack install cancelled.");
        }

        /** The result of a failed download or extraction. */
        PaidPackInstallResult failureOf (StepOutcome outcome) const
        {
            switch (outcome)
            {
                case StepOutcome::cancelled:      return cancelled();
                case StepOutcome::storageFailed:  return makeResult (manifest, State::InstallFailed, "disk_full",
                                                                     "There is not enough writable storage to install this preset pack.");
                case StepOutcome::digestMismatch: return makeResult (manifest, State::VerificationFailed, "hash_mismatch",
                                                                     "Purchased preset integrity verification failed.");
                case StepOutcome::downloadFailed: return makeResult (manifest, State::DownloadFailed, "download_failed",
                                                                     "Purchased preset download failed.");
                case StepOutcome::invalid:
                case StepOutcome::success:        break;
            }

            return makeResult (manifest, State::VerificationFailed, "package_invalid", "Purchased preset extraction failed verification.");
        }

        /** Downloads, validates, extracts and re-verifies every item in the staging folder. */
        std::optional<PaidPackInstallResult> stageItems()
        {
            for (int index = 0; index < (int) manifest.items.size(); ++index)
            {
                const auto& item = manifest.items[(size_t) index];

                if (exitRequested())
                    return cancelled();

                progress (State::Downloading, index, downloadingText);
                const auto packageFile = staging.getChildFile ("packages").getChildFile (item.packageId + ".orvshare");

                if (const auto outcome = download (item, index, packageFile); outcome != StepOutcome::success)
                    return failureOf (outcome);

                progress (State::Verifying, index, verifyingText);

                // The digest of the bytes written was checked as they arrived; the bytes on disk
                // are hashed again by the re-verification after extraction.
                DetailResponse expected;
                expected.delivery.packageId = item.packageId;
                expected.packageId = item.packageId;
                expected.delivery.presetId = item.presetId;

                // The package is validated before anything is extracted from it, and the
                // validator's own message is passed on to the user.
                if (const auto check = validateOrvSharePackage (packageFile, expected, {}, true); ! check.ok)
                    return makeResult (manifest, State::VerificationFailed, "package_invalid", check.message);

                if (exitRequested())
                    return cancelled();

                const auto presetFolder = staging.getChildFile ("presets").getChildFile (item.packageId);
                auto outcome = presetFolder.createDirectory() ? extract (packageFile, presetFolder) : StepOutcome::storageFailed;

                // Verification reads the staged files back from disk, so it runs only after a
                // complete extraction. A mismatch turns the outcome into invalid, which is
                // reported as "package_invalid".
                if (outcome == StepOutcome::success && ! verifyPurchasedPackage (staging, packageFile, item, {}))
                    outcome = StepOutcome::invalid;

                if (outcome != StepOutcome::success)
                    return failureOf (outcome);
            }

            return std::nullopt;
        }

        StepOutcome download (const store::PresetPackManifestItem& item, int index, const juce::File& target)
        {
            if (exitRequested())
                return StepOutcome::cancelled;

            platform::NewFile file (target, 0644);

            if (! file.isOpen())
                return StepOutcome::storageFailed;

            // Remembers the bytes of the finished items so that progress continues across
            // packages. With items of 1000 and 500 bytes, the second one starts from 1000, and
            // after 200 bytes of it progress shows 1200 of 1500.
            const auto before = bytesDone;
            PackageWriter writer (file, item, [this, before, index] (juce::int64 written)
                                  {
                                      bytesDone = before + written;
                                      progress (State::Downloading, index, downloadingText);
                                  });
            const auto [stallMs, totalMs] = getDownloadTimeouts();

            platform::HttpsRequest request;
            request.url = PaidPresetPackInstaller::buildDownloadUrl (baseUrl, item.packageId);
            request.allowedHosts = getOnlineEndpoints().getAllowedHosts();
            request.headers = "Accept: application/vnd.fernquartz.orvshare+zip\r\nAuthorization: Orvane-Content " + accessCredential
                            + "\r\nUser-Agent: " + PaidPresetPackInstaller::getUserAgent() + "\r\n";
            // The body is capped at the declared size, and no redirect is followed, so the
            // Authorization header is sent to the built URL alone.
            request.maxBodyBytes = item.packageSizeBytes;
            request.maxRedirects = 0;
            request.timeoutMs = stallMs;
            request.totalTimeoutMs = totalMs;
            request.readBodyOfFailures = false;
            request.bodyWriter = &writer;

            const auto response = platform::fetchHttps (request, &cancellation);
            // Drops the request's copy of the credential as soon as the fetch returns.
            request.headers = {};
            // Rolls progress back to the finished items. The full package size is added again only
            // after every check below has passed.
            bytesDone = before;

            // The order of these checks decides which reason the user sees. Cancelling or a
            // refused write also leaves the transfer incomplete, so both are ruled out before the
            // answer is judged. Otherwise they would be reported as a failed download.
            if (response.outcome == platform::HttpsOutcome::cancelled || exitRequested())
                return StepOutcome::cancelled;

            if (writer.storageFailed)
                return StepOutcome::storageFailed;

            if (! response.isSuccess() || writer.headRefused || file.getBytesWritten() != item.packageSizeBytes)
                return StepOutcome::downloadFailed;

            // The file is finished before its size on disk is read and before the digest is
            // compared, so success means a complete file with the expected content.
            if (! file.finish())
                return StepOutcome::storageFailed;

            if (target.getSize() != item.packageSizeBytes)
                return StepOutcome::storageFailed;

            if (writer.getDigest() != item.packageSha256)
                return StepOutcome::digestMismatch;

            bytesDone = before + item.packageSizeBytes;
            return StepOutcome::success;
        }

        /** The three entries, each by its exact name into a file created new, each copy stopped
            past its declared size and the whole install past maxExtractedBytes.
        */
        StepOutcome extract (const juce::File& packageFile, const juce::File& folder)
        {
            const auto opened = openZipArchive (packageFile);

            if (opened == nullptr)
                return StepOutcome::invalid;

            auto& archive = *opened;
            juce::HeapBlock<char> buffer (blockBytes);

            for (const auto* name : packageEntryNames)
            {
                if (exitRequested())
                    return StepOutcome::cancelled;

                const auto index = findZipEntry (archive, name);
                const auto* entry = archive.getEntry (index);

                // A name that is not found gives a null entry and ends here. Symbolic links are
                // refused, so what is written is always the entry's own data as a regular file.
                if (entry == nullptr || entry->uncompressedSize < 0 || entry->isSymbolicLink)
                    return StepOutcome::invalid;

                const std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));

                if (in == nullptr)
                    return StepOutcome::invalid;

                // The file name comes from the fixed table and not from the archive, so nothing in
                // the package can choose where its data is written. Other entries in the archive
                // are not extracted.
                platform::NewFile out (folder.getChildFile (name), 0644);

                if (! out.isOpen())
                    return StepOutcome::storageFailed;

                for (;;)
                {
                    if (exitRequested())
                        return StepOutcome::cancelled;

                    const auto count = in->read (buffer.get(), blockBytes);

                    if (count <= 0)
                        break;

                    // Counts across all items and is never reset, which makes the limit apply to
                    // the whole install and not to one package.
                    extractedBytes += count;

                    // Checked before the write, so not even one block goes past the declared size.
                    // An entry declared as 40000 bytes accepts reads of 32768 and 7232, and one
                    // further byte makes it invalid.
                    if (out.getBytesWritten() + count > entry->uncompressedSize || extractedBytes > PaidPresetPackInstaller::maxExtractedBytes)
                        return StepOutcome::invalid;

                    if (! out.write (buffer.get(), (size_t) count))
                        return StepOutcome::storageFailed;
                }

                // The read loop ends in the same way for the end of the data and for a read error,
                // so this comparison is what catches an entry that stopped short.
                if (out.getBytesWritten() != entry->uncompressedSize)
                    return StepOutcome::invalid;

                if (! out.finish())
                    return StepOutcome::storageFailed;

                ORVANE_PAID_INSTALL_STEP (extracting);
            }

            return StepOutcome::success;
        }

        // Sets the phase and rewrites the whole journal durably. Phases follow the order
        // "prepared", "backup_moved", "published", "committed". Each of the last three is written
        // only after the step it names has succeeded, so the journal never claims more than was
        // done.
        bool writeJournal (const char* phase)
        {
            journal.phase = phase;
            return writeTextFileDurably (getPurchasedPackJournalFile (manifest.packId), journal.toText());
        }

        // Recovery runs at once, still under the pack lock, and does not wait for the next
        // install. The result is a commit failure whatever the recovery achieves.
        PaidPackInstallResult recoverAndFail (const juce::String& message)
        {
            recoverPurchasedPackTransaction (manifest.packId, true);
            return commitFailure (manifest, message);
        }

        // Swaps the staged folder in for the live one. Cancellation is not checked from here on,
        // so a swap that has begun runs to success or to failure.
        PaidPackInstallResult publish()
        {
            progress (State::Installing, (int) manifest.items.size(), installingText);

            store::PresetPackManifest installed;

            // The old digest is recorded only when the live pack loads successfully. A live folder
            // that does not load is still moved aside below, but its digest in the journal stays
            // empty.
            if (live.exists() && loadPurchasedPack (live, installed, nullptr, true, {}))
                journal.oldManifestSha256 = installed.manifestSha256;

            // The staged contents are flushed before the journal first mentions them, so a journal
            // on disk never refers to files that were still waiting to be written. The live pack
            // is untouched up to this point, which is why a failure may simply delete the staging
            // folder.
            if (! writePurchasedPackInstallState (staging, manifest) || ! flushFolderContents (staging) || ! writeJournal ("prepared"))
                return removeStaging (commitFailure (manifest, "Could not prepare the install transaction."));

            ORVANE_PAID_INSTALL_STEP (prepared);

            // From here a crash is the recovery's to mend; the journal names every folder.
            if (live.exists())
            {
                if (! moveFolderDurably (live, previous))
                    return commitFailure (manifest, "Could not preserve the previous pack version.");

                ORVANE_PAID_INSTALL_STEP (movedAside);
            }

            // Written on a first install too, when there was nothing to move aside, so the
            // sequence of phases is the same in both cases.
            if (! writeJournal ("backup_moved"))
                return recoverAndFail ("Could not publish the purchased pack.");

            ORVANE_PAID_INSTALL_STEP (backupMoved);

            // Relies on the live path being free, which the move above ensures when an older pack
            // was there.
            if (! moveFolderDurably (staging, live))
                return recoverAndFail ("Could not publish the purchased pack.");

            ORVANE_PAID_INSTALL_STEP (movedIn);

            if (! writeJournal ("published"))
                return recoverAndFail ("Could not finalize the install transaction.");

            ORVANE_PAID_INSTALL_STEP (published);

            // Checks the pack again at its final location while the previous version is still on
            // disk. Moving this after the commit would mean the old folder could be gone before a
            // bad result was noticed.
            if (! loadPurchasedPack (live, installed, nullptr, true, {}))
                return recoverAndFail ("Installed pack failed final verification.");

            if (! writeJournal ("committed"))
                return recoverAndFail ("Could not commit the install transaction.");

            ORVANE_PAID_INSTALL_STEP (committed);

            // The journal is deleted last. If the previous folder cannot be removed, the second
            // half of the condition is not evaluated and the journal stays for a later recovery.
            // The result is then a failure even though the new pack is already live.
            if ((previous.exists() && ! previous.deleteRecursively (false)) || ! getPurchasedPackJournalFile (manifest.packId).deleteFile())
                return commitFailure (manifest, "Installed pack cleanup requires recovery.");

            return makeResult (manifest, State::Installed, {}, "Purchased preset pack installed.");
        }

        // References to the caller's objects. The worker clears its credential only after the
        // install has returned, so the reference is never read after that.
        const store::PresetPackManifest& manifest;
        const juce::String& metadataText;
        const juce::String& baseUrl;
        const juce::String& accessCredential;
        const std::function<void (const PaidPackInstallProgress&)>& onProgress;
        platform::HttpsCancellation& cancellation;

        juce::File root, staging, previous, live;
        PurchasedPackJournal journal;
        juce::int64 bytesDone = 0, bytesTotal = 0, extractedBytes = 0;
    };
} // namespace

//==============================================================================
juce::String getPaidPackAccessCredential()
{
    // No part of this build obtains one; nothing writes or persists it.
    return {};
}

bool isPaidPackInstallAvailable()
{
    return getPaidPackAccessCredential().isNotEmpty();
}

PaidPackInstallResult runPaidPackInstall (const store::PresetPackManifest& manifest, const juce::String& packMetadataText,
                                          const juce::String& baseUrl, const juce::String& accessCredential,
                                          const std::function<void (const PaidPackInstallProgress&)>& onProgress,
                                          platform::HttpsCancellation& cancellation)
{
    return PaidPackInstall (manifest, packMetadataText, baseUrl, accessCredential, onProgress, cancellation).run();
}

// The id is escaped as a parameter, which also encodes slashes, so it stays a single path segment:
// "a/b" becomes "a%2Fb".
juce::String PaidPresetPackInstaller::buildDownloadUrl (const juce::String& baseUrl, const juce::String& packageId)
{
    return trimTrailingSlashes (baseUrl) + "/presets/" + juce::URL::addEscapeChars (packageId, true) + "/download";
}

juce::String PaidPresetPackInstaller::getUserAgent()
{
    return "Orvane/" + fernquartz::updater::getProductVersionString() + " (paid-pack-installer)";
}

// Compares major, then minor, then patch as numbers, so 2.10.0 satisfies a minimum of 2.9.5, which
// a text comparison would get wrong. An empty minimum reads as 0.0.0 and accepts every client.
bool PaidPresetPackInstaller::isClientVersionSupported (const juce::String& minimumVersion, const juce::String& clientVersion)
{
    return readVersion (clientVersion) >= readVersion (minimumVersion);
}

// Accepts visible ASCII only, without spaces. The credential is joined into a block of header
// lines, where a carriage return or line feed would end its line and start another header.
bool PaidPresetPackInstaller::isCredentialAcceptable (const juce::String& credential)
{
    if (credential.isEmpty())
        return false;

    for (auto p = credential.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x21 || *p > 0x7e)
            return false;

    return true;
}

//==============================================================================
struct PaidPresetPackInstaller::Impl
{
    // Identifies the run whose messages may still be delivered. Both install() and cancel() raise
    // it, which makes everything posted earlier stale.
    std::atomic<juce::uint64> generation { 0 };
    ProgressCallback onProgress;
    ResultCallback onResult;
    std::unique_ptr<Worker> worker;
};

/** One install on its own thread; its exit request ends the download in progress at once. */
class PaidPresetPackInstaller::Worker final : public juce::Thread
{
public:
    Worker (store::PresetPackManifest manifestToInstall, juce::String metadata, juce::String base, juce::String credential,
            juce::uint64 generationToDeliver, std::weak_ptr<Impl> owner)
        : juce::Thread ("OrvanePaidPresetPackInstall"), manifest (std::move (manifestToInstall)), metadataText (std::move (metadata)),
          baseUrl (std::move (base)), accessCredential (std::move (credential)), generation (generationToDeliver), impl (std::move (owner))
    {
    }

    ~Worker() override
    {
        // The download ends with the exit request; staging or publishing runs to its end.
        signalThreadShouldExit();
        // Waits without a time limit, because the thread uses this object's members until run()
        // returns. The worker posts its messages without waiting for them, so joining it from the
        // message thread cannot deadlock on a delivery.
        waitForThreadToExit (-1);
    }

    void run() override
    {
        auto result = runPaidPackInstall (manifest, metadataText, baseUrl, accessCredential,
                                          [this] (const PaidPackInstallProgress& p) { post (p, &Impl::onProgress); }, cancellation);
        // The credential is dropped before the result is posted, so it is not kept for as long as
        // the finished worker object exists.
        accessCredential = {};
        post (std::move (result), &Impl::onResult);
    }

private:
    /** Posts the record; it reaches the callback only while its generation is the newest. */
    template <typename Record, typename Callback>
    void post (Record record, Callback Impl::*callback)
    {
        // The message holds only a weak pointer, so one that arrives after the installer is gone
        // does nothing. Locking it keeps the callbacks alive while one of them runs. The
        // generation is compared at delivery, not at posting, so messages already queued are also
        // dropped after a cancel.
        juce::MessageManager::callAsync ([weak = impl, generationToDeliver = generation, record = std::move (record), callback]
        {
            if (const auto owner = weak.lock(); owner != nullptr && owner->generation.load() == generationToDeliver && (*owner).*callback)
                ((*owner).*callback) (record);
        });
    }

    const store::PresetPackManifest manifest;
    const juce::String metadataText, baseUrl;
    juce::String accessCredential;
    const juce::uint64 generation;
    // Weak because Impl owns the worker; a shared pointer here would form a cycle and keep both
    // alive.
    const std::weak_ptr<Impl> impl;
    // Tied to this thread, so signalThreadShouldExit() is also what the download and the
    // extraction loop see as cancellation.
    platform::HttpsCancellation cancellation { *this };
};

// Stands after Worker because destroying Impl deletes its worker, which needs the complete class.
PaidPresetPackInstaller::PaidPresetPackInstaller() : impl (std::make_shared<Impl>()) {}

PaidPresetPackInstaller::~PaidPresetPackInstaller()
{
    cancel();
}

void PaidPresetPackInstaller::install (const store::PresetPackManifest& manifest, const juce::String& packMetadataText,
                                       const juce::String& baseUrl, const juce::String& accessCredential, ProgressCallback onProgress,
                                       ResultCallback onResult)
{
    // The old run must end before the callbacks are replaced. On a new installer cancel() raises
    // the generation to 1 and the line below to 2, so the worker posts with 2. The next cancel()
    // makes it 3, and whatever the first run left in the queue cannot reach the new callbacks.
    cancel();
    impl->onProgress = std::move (onProgress);
    impl->onResult = std::move (onResult);
    const auto generation = ++impl->generation;
    impl->worker = std::make_unique<Worker> (manifest, packMetadataText, baseUrl, accessCredential, generation, impl);
    impl->worker->startThread();
}

void PaidPresetPackInstaller::cancel()
{
    // Raised before the worker is destroyed, so messages it posts while winding down are stale
    // too, including its final result. The reset blocks the caller until the thread has ended,
    // which can take as long as a publish in progress.
    ++impl->generation;
    impl->worker.reset();
}

} // namespace orvane::online
