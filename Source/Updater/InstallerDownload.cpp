/*
 * Fetches the held installer on a worker thread and ends with either a verified file or a failure
 * code. startDownload copies the held release under the mutex and hands it to runDownload, which
 * checks the release and the folder before it touches the disk. downloadInstaller then streams the
 * body through PartFileWriter and checks it, and runDownload gives the part file its final name.
 * The mutex is taken only for short updates of the flags and the published status, not during
 * transfer, hashing or renaming.
 */
#include "ProductUpdaterCoordinator.h"

#include "UpdaterValidators.h"
#include "Platform/FileAccess.h"


/*  The installer download of the coordinator: into a hidden part file in the Downloads
    folder, verified by size and SHA-256, then renamed to the installer's own name (or the first
    free numbered one) without ever replacing a file. Nothing downloaded is ever run.
*/
namespace fernquartz::updater
{

namespace
{
    constexpr int maxPartNameTries = 16;
    constexpr int maxNumberedNames = 100;
    constexpr int64_t stalePartAgeMs = 86400000;

    juce::String toJuce (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }

    juce::String sha256OfFile (const juce::File& file)
    {
        return orvane::platform::computeFileSha256Hex (file);
    }
} // namespace

bool verifyInstallerFile (const juce::File& file, const ReleaseArtifact& release)
{
    if (! release.sizeBytes.has_value() || ! orvane::platform::isRegularFile (file) || file.getSize() != *release.sizeBytes)
        return false;

    return sha256OfFile (file).toStdString() == release.sha256;
}

/** Writes the body into the part file and publishes the progress. */
class ProductUpdaterCoordinator::PartFileWriter final : public orvane::platform::HttpsBodyWriter
{
public:
    PartFileWriter (ProductUpdaterCoordinator& c, orvane::platform::NewFile& f, int64_t size)
        : owner (c), file (f), sizeBytes (size) {}

    bool begin (int, const juce::StringPairArray&, juce::int64) override { return true; }

    bool write (const char* data, int numBytes) override
    {
        // runTransfer tests cancelRequested before the write outcome, so a download stopped here
        // by a cancel is reported as Cancelled and not as WriteFailed.
        if (owner.cancelRequested || ! file.write (data, (size_t) numBytes))
            return false;

        received += numBytes;
        const std::lock_guard<std::mutex> guard (owner.mutex);
        // runDownload has already required a size of at least 1, so this never divides by zero.
        // With 50 of 200 bytes received the progress is 0.25.
        owner.published.progress = juce::jlimit (0.0, 1.0, (double) received / (double) sizeBytes);
        ++owner.published.sequence;
        return true;
    }

    int64_t received = 0;

private:
    ProductUpdaterCoordinator& owner;
    orvane::platform::NewFile& file;
    const int64_t sizeBytes;
};

//==============================================================================
void ProductUpdaterCoordinator::startDownload()
{
    ReleaseArtifact release;

    {
        const std::lock_guard<std::mutex> guard (mutex);

        if (! heldArtifact.has_value() || downloadInProgress || dormant)
            return;

        // The flag is set under the same lock that tested it, so two calls cannot both start a
        // worker. The copy of the release lets a later check replace heldArtifact without changing
        // the running download.
        downloadInProgress = true;
        release = *heldArtifact;
        cancelRequested = false;
        published.status = (int32_t) UpdaterStatus::Downloading;
        published.failure = 0;
        published.progress = 0.0;
        ++published.sequence;
    }

    startWorker ([release = std::move (release)] (ProductUpdaterCoordinator& c) mutable { c.runDownload (std::move (release)); });
}

void ProductUpdaterCoordinator::runDownload (ReleaseArtifact release)
{
    const auto folder = services.downloadsFolder ? services.downloadsFolder() : juce::File();
    const auto& name = release.installerFilename;
    auto failure = UpdaterFailure::None;
    juce::File installer;

    // The order matters: the size is tested for presence before it is read, and the name is tested
    // before a path is built from it. A failed condition ends in ArtifactRejected with nothing in
    // the folder written or deleted.
    const bool acceptable = folder != juce::File() && folder.isDirectory() && isSafeFileName (name) && ! release.withdrawn
                         && release.sizeBytes.has_value() && *release.sizeBytes >= 1 && *release.sizeBytes <= maxInstallerBytes
                         && isLowerHexSha256 (release.sha256) && meetsSigningRequirement (release, configuration)
                         && isValidInstallerFileName (name, configuration.platform)
                         && checkReleaseUrl (release.url, configuration.releasesBaseUrl, name).ok
                         && orvane::platform::isInsideFolder (folder.getChildFile (toJuce (name)), folder);

    if (! acceptable)
    {
        failure = UpdaterFailure::ArtifactRejected;
    }
    else
    {
        removeStalePartFiles (folder);

        // An installer kept from an earlier run is used without a transfer, but only under its
        // plain name; numbered copies are found by the loop further down.
        if (const auto present = folder.getChildFile (toJuce (name)); verifyInstallerFile (present, release))
        {
            installer = present;
        }
        else
        {
            // removeStalePartFiles finds part files by the start and the .part ending of this
            // name, so both places must change together.
            const auto prefix = ".fernquartz-" + configuration.productId + "-" + release.semver + "-" + release.sha256.substr (0, 12) + "-";
            juce::File part;

            for (int attempt = 0; attempt < maxPartNameTries; ++attempt)
            {
                part = folder.getChildFile (toJuce (prefix) + services.uniqueToken() + ".part");

                if (! part.exists())
                    break;
            }

            bool created = false;
            failure = downloadInstaller (release, part, created);

            if (failure != UpdaterFailure::None)
            {
                // When created is false this run did not open the file, so whatever lies at that
                // path is not its own to delete. The NewFile is already destroyed here, since it
                // lived inside downloadInstaller.
                if (created)
                    part.deleteFile();
            }
            else
            {
                failure = UpdaterFailure::PlacementFailed;

                // n runs from 0 to 100, so at most 101 names are tried. A candidate that already
                // holds this very release ends the search, and the part file is dropped instead of
                // kept as a second copy.
                for (int n = 0; n <= maxNumberedNames && installer == juce::File(); ++n)
                {
                    const auto candidate = folder.getChildFile (toJuce (numberedFileName (name, n)));

                    if (! candidate.existsAsFile())
                    {
                        // Another process can take the name between the test above and this
                        // rename, so a failed rename is followed by a check of what the candidate
                        // now holds.
                        if (orvane::platform::renameWithoutReplacing (part, candidate))
                        {
                            orvane::platform::flushToDisk (folder);
                            installer = candidate;
                        }
                        else if (verifyInstallerFile (candidate, release))
                        {
                            part.deleteFile();
                            installer = candidate;
                        }
                    }
                    else if (verifyInstallerFile (candidate, release))
                    {
                        part.deleteFile();
                        installer = candidate;
                    }
                }

                if (installer != juce::File())
                    failure = UpdaterFailure::None;
                else if (part.existsAsFile())
                    part.deleteFile();
            }
        }
    }

    const std::lock_guard<std::mutex> guard (mutex);
    downloadInProgress = false;

    if (retired)
        return;     // the part file is gone on every way here; nobody is left to tell

    published.status = (int32_t) (failure == UpdaterFailure::None ? UpdaterStatus::InstallerReady : UpdaterStatus::DownloadFailed);
    published.failure = (int32_t) failure;
    published.progress = failure == UpdaterFailure::None ? 1.0 : 0.0;

    if (failure == UpdaterFailure::None)
        published.installerPath = installer.getFullPathName().toStdString();

    ++published.sequence;
}

UpdaterFailure ProductUpdaterCoordinator::downloadInstaller (const ReleaseArtifact& release, const juce::File& partFile, bool& created)
{
    orvane::platform::NewFile file (partFile, 0644);
    created = file.isOpen();

    if (! created)
        return UpdaterFailure::WriteFailed;

    const auto sizeBytes = *release.sizeBytes;
    PartFileWriter writer (*this, file, sizeBytes);

    Transfer transfer;
    transfer.url = release.url;
    transfer.expectedFileName = release.installerFilename;
    transfer.totalMs = configuration.limits.downloadTotalMs;
    transfer.connectMs = configuration.limits.downloadConnectMs;
    transfer.idleMs = configuration.limits.downloadIdleMs;
    // The limit is the exact release size: a longer body fails as SizeMismatch during the
    // transfer, and a shorter one is caught by the count of received bytes below.
    transfer.maxBodyBytes = sizeBytes;
    transfer.failureWhenTooLarge = UpdaterFailure::SizeMismatch;
    transfer.bodyWriter = &writer;

    if (const auto failure = runTransfer (transfer).second; failure != UpdaterFailure::None)
        return failure;

    // The file is finished before it is hashed, because the hash is read back through the path and
    // has to cover the complete content.
    if (! file.finish())
        return UpdaterFailure::WriteFailed;

    if (writer.received != sizeBytes)
        return UpdaterFailure::SizeMismatch;

    if (sha256OfFile (partFile).toStdString() != release.sha256)
        return UpdaterFailure::ChecksumMismatch;

    return UpdaterFailure::None;
}

void ProductUpdaterCoordinator::removeStalePartFiles (const juce::File& folder)
{
    // Both sides are in milliseconds: at 1700000000 seconds the cutoff is 1699913600000, one day
    // earlier. Younger part files stay, as another process may still be writing them.
    const auto cutoffMs = services.wallClockSeconds() * 1000 - stalePartAgeMs;

    for (const auto& part : folder.findChildFiles (juce::File::findFiles, false, toJuce (".fernquartz-" + configuration.productId + "-*.part")))
        if (part.getLastModificationTime().toMilliseconds() < cutoffMs && orvane::platform::isRegularFile (part))
            part.deleteFile();
}

} // namespace fernquartz::updater
