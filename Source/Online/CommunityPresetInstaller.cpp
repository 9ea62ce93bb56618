/*
 * Downloads a Community package into a private temporary file, has it checked and hands it on to
 * be published, all on a thread of its own. install starts a Worker, whose run calls
 * runCommunityInstall; downloadPackage then streams the body to disk through PackageWriter, and
 * validateOrvSharePackage and installVerifiedCommunityPackage do the rest. Progress and the result
 * return through Worker::post, which queues them for the message thread under a generation number.
 * Impl holds the current number and both callbacks, so a record of a replaced or cancelled install
 * is dropped. Test builds add a step hook and adjustable time limits behind one lock.
 */
#include "CommunityPresetInstaller.h"

#include "OnlineEndpoints.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "Updater/ProductVersion.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace orvane::online
{

#if ORVANE_TEST_SEAMS
namespace
{
    // Guards the hook and both limits below: a test may set them while a worker thread reads them.
    std::mutex seamLock;
    std::function<void (CommunityInstallStep)> stepHook;
    int stallLimitForTesting = 0, totalLimitForTesting = 0;
} // namespace

// The hook is copied under the lock and called after its release. Called inside, a hook that sets
// another hook or new limits would lock the same std::mutex twice on one thread, and a hook that
// blocks would hold up every other user of the lock.
void reachCommunityInstallStepForTesting (CommunityInstallStep step)
{
    std::function<void (CommunityInstallStep)> hook;
    {
        const std::lock_guard<std::mutex> guard (seamLock);
        hook = stepHook;
    }

    if (hook)
        hook (step);
}

void setCommunityInstallStepHookForTesting (std::function<void (CommunityInstallStep)> hook)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    stepHook = std::move (hook);
}

void setCommunityDownloadTimeoutsForTesting (int stallMs, int totalMs)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    stallLimitForTesting = stallMs;
    totalLimitForTesting = totalMs;
}

 // Call sites name only the enumerator: downloading becomes CommunityInstallStep::downloading. The
 // enum is declared in test builds alone, which is why the other form discards its argument
 // instead of passing it to an empty function.
 #define ORVANE_COMMUNITY_INSTALL_STEP(step) reachCommunityInstallStepForTesting (CommunityInstallStep::step)
#else
 #define ORVANE_COMMUNITY_INSTALL_STEP(step)
#endif

//==============================================================================
namespace
{
    // Cast once here because results and progress carry their phase as a plain int.
    constexpr auto installFailed = (int) CommunityInstallPhase::InstallFailed;
    constexpr auto downloadFailed = (int) CommunityInstallPhase::DownloadFailed;
    constexpr auto cancelledPhase = (int) CommunityInstallPhase::Cancelled;

    const juce::String noStreamMessage { "Community package download failed. Check connection or server delivery flag." };
    const juce::String cancelledMessage { "Community install cancelled." };
    const juce::String writeFailedMessage { "Could not write Community package download to disk." };
    const juce::String downloadingMessage { "Downloading Community package..." };
    const juce::String packageExtension { ".orvshare" };

    CommunityInstallProgress makeProgress (CommunityInstallPhase phase, const juce::String& key, const juce::String& message,
                                           juce::int64 done, juce::int64 total)
    {
        return { (int) phase, key, message, done, total };
    }

    /** This user's private folder of downloads in progress; empty when it cannot be made. */
    juce::File getDownloadFolder()
    {
        const auto temp = platform::getPrivateTempFolder();

        if (temp == juce::File())
            return {};

        const auto folder = temp.getChildFile ("CommunityDownloads");
        // When either folder cannot be had the File is empty, which downloadPackage turns into a
        // DownloadFailed result before it makes any request.
        return platform::makePrivateFolder (folder) ? folder : juce::File();
    }

    /** Removes what earlier downloads of this key left ("<key>.orvshare", "<key> (<n>).orvshare"). */
    void removeLeftoverDownloads (const juce::File& folder, const juce::String& key)
    {
        // The wildcard is wider than wanted: for the key "pad" it also matches "pad-two.orvshare",
        // the download of another key. What stands between key and extension decides.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, key + "*" + packageExtension, juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            const auto middle = name.substring (key.length(), name.length() - packageExtension.length());

            // For "pad.orvshare" the middle is empty. For "pad (2).orvshare" it is " (2)", whose
            // substring (2, 3) is "2", so the file goes too. The middle "-two" fails both tests
            // and that file stays.
            if (middle.isEmpty() || (middle.startsWith (" (") && middle.endsWith (")")
                                     && middle.substring (2, middle.length() - 1).containsOnly ("0123456789")))
                entry.getFile().deleteFile();
        }
    }

    // The stall limit comes first, the total limit second, both in milliseconds. In test builds a
    // value above 0 replaces its own default only, so (200, 0) gives a stall limit of 200 and
    // keeps the total of 900000.
    std::pair<int, int> getDownloadTimeouts()
    {
        auto limits = std::make_pair (CommunityPresetInstaller::stallTimeoutMs, CommunityPresetInstaller::totalTimeoutMs);
       #if ORVANE_TEST_SEAMS
        const std::lock_guard<std::mutex> guard (seamLock);
        limits.first = stallLimitForTesting > 0 ? stallLimitForTesting : limits.first;
        limits.second = totalLimitForTesting > 0 ? totalLimitForTesting : limits.second;
       #endif
        return limits;
    }

    /** The body of the download, straight into the new temporary file, with a progress
        report per piece.
    */
    class PackageWriter final : public platform::HttpsBodyWriter
    {
    public:
        // Keeps references only, so the file, key, digest and callback must outlive the writer.
        // The digest is also an output: begin may fill it in, which is how a digest from the
        // response gets back to runCommunityInstall.
        PackageWriter (platform::NewFile& fileToWrite, const juce::String& installKey, juce::String& digest,
                       const std::function<void (const CommunityInstallProgress&)>& progress)
            : file (fileToWrite), key (installKey), expectedSha (digest), onProgress (progress)
        {
        }

        bool begin (int, const juce::StringPairArray& headers, juce::int64 declaredLength) override
        {
            // The catalogue's digest always wins over the response's.
            if (expectedSha.isEmpty())
                expectedSha = findResponseSha256 (headers);

            // A negative declared length becomes a total of 0, the same value the very first
            // report carries before there is a response.
            bytesTotal = juce::jmax ((juce::int64) 0, declaredLength);
            return true;
        }

        bool write (const char* data, int numBytes) override
        {
            if (! file.write (data, (size_t) numBytes))
                return false;

            // Reported after the write, with the file's own count, so progress does not run ahead
            // of what the file has taken.
            onProgress (makeProgress (CommunityInstallPhase::Downloading, key, downloadingMessage, file.getBytesWritten(), bytesTotal));
            ORVANE_COMMUNITY_INSTALL_STEP (downloading);
            return true;
        }

    private:
        platform::NewFile& file;
        const juce::String& key;
        juce::String& expectedSha;
        const std::function<void (const CommunityInstallProgress&)>& onProgress;
        juce::int64 bytesTotal = 0;
    };

    /** Downloads the item's package into a new file of the private download folder; the file
        on success (finished, above 0 bytes), else the failed result in failure.
    */
    std::unique_ptr<platform::NewFile> downloadPackage (const DetailResponse& detail, const juce::String& baseUrl, const juce::String& key,
                                                        juce::String& expectedSha, const std::function<void (const CommunityInstallProgress&)>& onProgress,
                                                        platform::HttpsCancellation& cancellation, CommunityInstallResult& failure)
    {
        // Fills the caller's failure and yields a null pointer, so each refusal below is a single
        // return statement.
        const auto fail = [&] (int phase, const juce::String& message)
        {
            failure = makeCommunityInstallFailure (phase, key, message);
            return nullptr;
        };

        const auto folder = getDownloadFolder();

        if (folder == juce::File())
            return fail (downloadFailed, "Could not create temporary download folder.");

        // The sweep has to come before the new file is made: run afterwards it would match that
        // file's name as well and delete it.
        removeLeftoverDownloads (folder, key);
        auto file = platform::NewFile::createWithFreeName (folder, key, packageExtension, 0600);

        if (file == nullptr || ! file->isOpen())
            return fail (downloadFailed, "Could not write temporary Community package download.");

        // Lives until this function returns, and so longer than the fetch that writes through it.
        PackageWriter writer (*file, key, expectedSha, onProgress);
        const auto [stallMs, totalMs] = getDownloadTimeouts();

        platform::HttpsRequest request;
        request.url = CommunityPresetInstaller::buildDownloadUrl (baseUrl, detail);
        request.allowedHosts = getOnlineEndpoints().getAllowedHosts();
        request.headers = "Accept: application/zip, application/octet-stream, */*\r\nUser-Agent: "
                        + CommunityPresetInstaller::getUserAgent() + "\r\n";
        // The body may not pass the smaller of the catalogue's size and the package limit. A
        // catalogue size of 0 or less counts as not given and leaves the limit alone in force.
        request.maxBodyBytes = detail.delivery.sizeBytes > 0 ? juce::jmin (detail.delivery.sizeBytes, maxOrvSharePackageBytes)
                                                             : maxOrvSharePackageBytes;
        request.maxRedirects = CommunityPresetInstaller::maxRedirects;
        request.timeoutMs = stallMs;
        request.totalTimeoutMs = totalMs;
        request.readBodyOfFailures = false;
        request.bodyWriter = &writer;

        // Blocks this thread until the transfer ends, is cancelled or runs into one of the limits
        // set above.
        const auto response = platform::fetchHttps (request, &cancellation);
        // Built ahead of the switch because two places need it: the redirect outcomes and the
        // status check after it.
        const auto httpStatus = "Community package endpoint returned HTTP " + juce::String (response.status) + ".";
        using Outcome = platform::HttpsOutcome;

        // Each case but complete returns, so what follows deals with a response that arrived in
        // full.
        switch (response.outcome)
        {
            case Outcome::cancelled:          return fail (cancelledPhase, cancelledMessage);
            case Outcome::refusedUrl:
            case Outcome::connectionFailed:
            case Outcome::timedOut:
            case Outcome::transferFailed:     return fail (downloadFailed, noStreamMessage);
            case Outcome::redirectRefused:
            case Outcome::tooManyRedirects:   return fail (downloadFailed, httpStatus);
            // What the package check gives a file past the bound, without keeping one.
            case Outcome::tooLarge:           return fail ((int) CommunityInstallPhase::PackageInvalid,
                                                           "Downloaded package exceeds the supported size bound.");
            case Outcome::writeFailed:        return fail (downloadFailed, writeFailedMessage);
            case Outcome::complete:           break;
        }

        // A transfer can be complete and still carry an error status such as 404.
        if (! response.isSuccess())
            return fail (downloadFailed, httpStatus);

        if (file->getBytesWritten() == 0)
            return fail (downloadFailed, "Downloaded Community package is empty.");

        // Comes last on purpose: until the file is finished its removal is the NewFile's own
        // business, so the earlier returns need no clean-up code.
        if (! file->finish())
            return fail (downloadFailed, writeFailedMessage);

        return file;
    }
} // namespace

//==============================================================================
CommunityInstallResult runCommunityInstall (const DetailResponse& detail, const juce::String& baseUrl,
                                            const std::function<void (const CommunityInstallProgress&)>& onProgress,
                                            platform::HttpsCancellation& cancellation)
{
    // The key names the temporary file and goes into every report and result, so without one the
    // install ends before any progress is given.
    const auto key = makeInstallPackageKey (detail);

    if (key.isEmpty())
        return makeCommunityInstallFailure (installFailed, key, "Community preset has no stable package id.");

    onProgress (makeProgress (CommunityInstallPhase::Downloading, key, downloadingMessage, 0, 0));

    // Left non-const because it may start empty: PackageWriter::begin then fills it from the
    // response headers before the check uses it. When neither source gives a digest,
    // validateOrvSharePackage skips the comparison.
    auto expectedSha = detail.delivery.sha256.trim();
    CommunityInstallResult failure;
    // failure is filled in only when the returned pointer is null.
    const auto download = downloadPackage (detail, baseUrl, key, expectedSha, onProgress, cancellation, failure);

    if (download == nullptr)
        return failure;

    // Finished, the file is no longer the writer's to remove: this is.
    const auto packageFile = download->getFile();
    // Runs on every way out from here on, success included; by then the publishing call has
    // returned and needs the package no more. The guard keeps its own copy of the path.
    const juce::ScopeGuard removePackage { [packageFile] { packageFile.deleteFile(); } };

    // A cancel can arrive after the last byte, when there is no transfer left to report it.
    if (cancellation.isCancelled())
        return makeCommunityInstallFailure (cancelledPhase, key, cancelledMessage);

    // Passed as both done and total, so the two remaining phases show a full count.
    const auto size = packageFile.getSize();
    onProgress (makeProgress (CommunityInstallPhase::Verifying, key, "Verifying Community package...", size, size));

    // The final false selects the catalogue rules: ids are compared without regard to case, and
    // the purchased-pack contract is not asked for.
    const auto check = validateOrvSharePackage (packageFile, detail, expectedSha, false);

    if (! check.ok)
        return makeCommunityInstallFailure (check.phase, key, check.message);

    ORVANE_COMMUNITY_INSTALL_STEP (validated);

    // The last point at which a cancel counts: the publishing call is given no cancellation and
    // runs to its end.
    if (cancellation.isCancelled())
        return makeCommunityInstallFailure (cancelledPhase, key, cancelledMessage);

    // Computed from the file itself and not taken from expectedSha, which can still be empty here.
    const auto digest = computeFileSha256Hex (packageFile);
    onProgress (makeProgress (CommunityInstallPhase::Installing, key, "Installing into Community preset cache...", size, size));

    return installVerifiedCommunityPackage (packageFile, detail, check, digest);
}

juce::String findResponseSha256 (const juce::StringPairArray& headers)
{
    // The wanted names form the outer loop, so their order decides, not that of the headers. A
    // value that is not 64 hex digits is passed over: with a malformed "X-SHA256" and a good
    // "SHA256", the second is returned.
    const auto& names = headers.getAllKeys();

    for (const auto* wanted : { "X-SHA256", "X-Checksum-SHA256", "SHA256" })
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trim().equalsIgnoreCase (wanted))
                if (const auto value = headers.getAllValues()[i].trim(); value.length() == 64 && value.containsOnly ("0123456789abcdefABCDEF"))
                    return value.toLowerCase();

    return {};
}

//==============================================================================
struct CommunityPresetInstaller::Impl
{
    // Raised by install and by cancel and never set back, so a retired number does not become
    // current again.
    std::atomic<juce::uint64> generation { 0 };
    ProgressCallback onProgress;
    CompletionCallback onComplete;
    // The worker points back through a weak_ptr, so records still queued when the installer goes
    // away do not keep Impl alive and find nothing to call.
    std::unique_ptr<Worker> worker;
};

/** One install on its own thread; its exit request ends the transfer in progress at once. */
class CommunityPresetInstaller::Worker final : public juce::Thread
{
public:
    // Takes the item and base URL by value, so the thread reads nothing that the caller may change
    // or destroy meanwhile.
    Worker (DetailResponse item, juce::String base, juce::uint64 generationToDeliver, std::weak_ptr<Impl> owner)
        : juce::Thread ("OrvaneCommunityPresetInstall"), detail (std::move (item)), baseUrl (std::move (base)),
          generation (generationToDeliver), impl (std::move (owner))
    {
    }

    ~Worker() override
    {
        // Every step is bounded and the transfer ends with the exit request, so the thread is
        // waited for, never killed.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        // This lambda is called on the worker thread and only queues the report. The result is
        // posted after runCommunityInstall returns, and so behind all progress of the same
        // install.
        auto result = runCommunityInstall (detail, baseUrl, [this] (const CommunityInstallProgress& p) { post (p, &Impl::onProgress); },
                                           cancellation);
        post (std::move (result), &Impl::onComplete);
    }

private:
    /** Posts the record; it reaches the callback only while its generation is the newest. */
    template <typename Record, typename Callback>
    void post (Record record, Callback Impl::*callback)
    {
        // Everything is captured by value, as the Worker may be gone before the message thread
        // reaches the call. callback points to a member of Impl, so one template serves both
        // callbacks and looks the function up at delivery.
        juce::MessageManager::callAsync ([weak = impl, generationToDeliver = generation, record = std::move (record), callback]
        {
            // Locks the owner, then compares generations, then skips an empty callback. The lock
            // is held through the call, so Impl survives a callback that destroys the installer.
            if (const auto owner = weak.lock(); owner != nullptr && owner->generation.load() == generationToDeliver && (*owner).*callback)
                ((*owner).*callback) (record);
        });
    }

    const DetailResponse detail;
    const juce::String baseUrl;
    const juce::uint64 generation;
    const std::weak_ptr<Impl> impl;
    platform::HttpsCancellation cancellation { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};

CommunityPresetInstaller::CommunityPresetInstaller()
    : impl (std::make_shared<Impl>())
{
}

// cancel waits for the worker, so no install thread outlives the installer.
CommunityPresetInstaller::~CommunityPresetInstaller()
{
    cancel();
}

void CommunityPresetInstaller::install (const DetailResponse& detail, const CatalogService& catalog, ProgressCallback onProgress,
                                        CompletionCallback onComplete)
{
    // Waits for the previous worker to end, so two installs never run side by side in one
    // installer; the caller is blocked for that time.
    cancel();

    impl->onProgress = std::move (onProgress);
    impl->onComplete = std::move (onComplete);
    // On a new installer cancel has made the generation 1 and this makes it 2. Records stamped 2
    // are delivered until the next install or cancel raises the number again.
    const auto generation = ++impl->generation;

    // The base URL is read here on the calling thread, so the worker never touches the catalogue
    // service.
    impl->worker = std::make_unique<Worker> (detail, catalog.getBaseUrl(), generation, impl);
    impl->worker->startThread();
}

void CommunityPresetInstaller::cancel()
{
    // The higher number makes records already queued stale; resetting the worker then signals its
    // thread and waits, so nothing further is posted once cancel returns. Without a worker only
    // the number changes.
    ++impl->generation;
    impl->worker.reset();
}

// An empty slug with id 42 gives "/presets/42/download", and the slug "soft pad" gives
// "/presets/soft%20pad/download". Escaping it as a parameter also covers "/", so a slug cannot add
// path segments of its own.
juce::String CommunityPresetInstaller::buildDownloadUrl (const juce::String& baseUrl, const DetailResponse& detail)
{
    auto segment = detail.slug;

    if (segment.isEmpty() && detail.id > 0)
        segment = juce::String (detail.id);

    if (segment.isEmpty())
        segment = detail.delivery.presetId;

    return trimTrailingSlashes (baseUrl) + "/presets/" + juce::URL::addEscapeChars (segment, true) + "/download";
}

juce::String CommunityPresetInstaller::getUserAgent()
{
    return "Orvane/" + fernquartz::updater::getProductVersionString() + " (community-installer)";
}

} // namespace orvane::online
