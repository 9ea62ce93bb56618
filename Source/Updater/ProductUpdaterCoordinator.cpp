/*
 * Keeps one coordinator per product id in the process and runs its checks, transfers and state
 * writes on detached workers. acquire finds or makes the coordinator, and the leases count its
 * users. An automatic check loads the stored state, then runCheck fetches the channel document and
 * its signature through runTransfer, selects an artifact and publishes the outcome. mutex guards
 * the status, the held release and the state; transfersLock and workersLock guard the running
 * transfers and the worker count. The last lease sets retired and cancelRequested before it
 * cancels and waits, and runCheck and runDownload publish no result once they see retired.
 */
#include "ProductUpdaterCoordinator.h"

#include "UpdaterStateFile.h"
#include "UpdaterValidators.h"

#include <pthread.h>

#include <limits>
#include <map>
#include <thread>

namespace fernquartz::updater
{

namespace
{
    /** The coordinators of this process, by product id; built on first use, never before main. */
    struct CoordinatorRegistry
    {
        std::mutex lock;
        // The pointers are weak, so the registry keeps no coordinator alive; only leases, workers
        // and other holders of the shared pointer do.
        std::map<std::string, std::weak_ptr<ProductUpdaterCoordinator>> coordinators;

        static CoordinatorRegistry& get()
        {
            static CoordinatorRegistry registry;
            return registry;
        }
    };

    /** How long the release of the last lease waits for the workers to notice it. */
    constexpr int workerEndWaitMs = 3000;
    // Three redirects mean at most four requests; a redirect in the fourth answer ends as
    // UrlNotAllowed.
    constexpr int maxRedirects = 3;

    /** What the system shows for the updater's workers (at most 15 characters). */
    constexpr const char* workerThreadName = "Orvane Updater";

    bool isRedirect (int status) noexcept { return status >= 300 && status <= 399; }
} // namespace

ProductUpdaterCoordinator::TransferScope::TransferScope (ProductUpdaterCoordinator& c) : owner (c)
{
    const std::lock_guard<std::mutex> guard (owner.transfersLock);
    owner.transfers.push_back (&cancellation);

    // detachLease sets cancelRequested before cancelTransfers takes this lock. A transfer is
    // therefore either in the list in time to be cancelled there, or it sees the flag here;
    // testing before registering would leave a gap.
    if (owner.cancelRequested)
        cancellation.cancel();
}

ProductUpdaterCoordinator::TransferScope::~TransferScope()
{
    // The entry goes before the cancellation member is destroyed, so cancelTransfers, which holds
    // the same lock, never meets a dangling pointer.
    const std::lock_guard<std::mutex> guard (owner.transfersLock);
    owner.transfers.erase (std::remove (owner.transfers.begin(), owner.transfers.end(), &cancellation), owner.transfers.end());
}

//==============================================================================
ProductUpdaterLease::ProductUpdaterLease (std::shared_ptr<ProductUpdaterCoordinator> c)
    : coordinator (std::move (c))
{
    if (coordinator != nullptr)
        coordinator->attachLease();
}

// The hold changes hands without attachLease or detachLease, so the counts stay as they are. The
// moved-from pointer is null, which makes the other lease's release do nothing.
ProductUpdaterLease::ProductUpdaterLease (ProductUpdaterLease&& other) noexcept
    : coordinator (std::move (other.coordinator))
{
}

ProductUpdaterLease& ProductUpdaterLease::operator= (ProductUpdaterLease&& other) noexcept
{
    if (this != &other)
    {
        // The old hold is given up first; if it was the last lease on its coordinator, this
        // assignment can wait for the workers.
        release();
        coordinator = std::move (other.coordinator);
    }

    return *this;
}

ProductUpdaterLease::~ProductUpdaterLease()
{
    release();
}

void ProductUpdaterLease::release()
{
    if (coordinator != nullptr)
    {
        coordinator->detachLease();
        coordinator.reset();
    }
}

//==============================================================================
ProductUpdaterLease ProductUpdaterCoordinator::acquire (const UpdaterConfiguration& c)
{
    return acquire (c, makeDefaultServices());
}

ProductUpdaterLease ProductUpdaterCoordinator::acquire (const UpdaterConfiguration& c, UpdaterServices s)
{
    // A build without a release service has no updater: nothing is made, nothing starts.
    if (! isUpdaterConfigured (c))
        return {};

    auto& registry = CoordinatorRegistry::get();
    // The lock is held until the returned lease has been built, so attachLease runs under it. This
    // fixes the lock order as registry first, then the coordinator's mutex.
    const std::lock_guard<std::mutex> guard (registry.lock);
    auto& entry = registry.coordinators[c.productId];
    auto coordinator = entry.lock();

    // A retired coordinator can still be alive through a worker, but it is replaced and not
    // revived here. When a live one is found, the configuration and services passed in are not
    // used.
    if (coordinator == nullptr || coordinator->retired)
    {
        coordinator = std::make_shared<ProductUpdaterCoordinator> (c, std::move (s));
        entry = coordinator;
    }

    return ProductUpdaterLease (std::move (coordinator));
}

// Both members are const from here on, which is why workers read them without the mutex.
ProductUpdaterCoordinator::ProductUpdaterCoordinator (UpdaterConfiguration c, UpdaterServices s)
    : configuration (std::move (c)), services (std::move (s))
{
}

ProductUpdaterCoordinator::~ProductUpdaterCoordinator() = default;

UpdaterStatusSnapshot ProductUpdaterCoordinator::getStatusSnapshot() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return published;
}

std::optional<std::string> ProductUpdaterCoordinator::getHeldVersion() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return heldArtifact.has_value() ? std::optional<std::string> (heldArtifact->semver) : std::nullopt;
}

UpdaterState ProductUpdaterCoordinator::getState() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return state;
}

int ProductUpdaterCoordinator::getNumLeases() const
{
    // An unmatched release takes the counter below zero for a moment before detachLease resets it,
    // hence the floor.
    return juce::jmax (0, activeLeaseCount.load());
}

bool ProductUpdaterCoordinator::isDormant() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return dormant;
}

//==============================================================================
void ProductUpdaterCoordinator::attachLease()
{
    const std::lock_guard<std::mutex> guard (mutex);
    // Earlier releases are settled before the new lease is counted, and the flags are set
    // afterwards, because settling reads retired and may set dormant. With leaseCount 1 and one
    // pending release, the count drops to 0, the old offer is discarded, and the count returns to
    // 1.
    settleLeaseReleases();
    ++activeLeaseCount;
    ++leaseCount;
    dormant = false;
    cancelRequested = false;
    retired = false;
}

void ProductUpdaterCoordinator::detachLease()
{
    ++pendingReleases;
    // The decrement is atomic and yields the value before it, so of several leases released at
    // once only one sees 1 and does the retiring.
    const auto previous = activeLeaseCount--;

    if (previous <= 0)
    {
        activeLeaseCount = 0;
        return;
    }

    const bool last = previous == 1;

    if (last)
    {
        retired = true;
        cancelRequested = true;
        cancelTransfers();
    }

    // Releasing a lease does not block on the mutex: if it is taken, the release stays in
    // pendingReleases for the next attach or detach to settle. The guard ends with this statement,
    // before the wait below, since workers need the mutex to finish.
    if (std::unique_lock<std::mutex> guard (mutex, std::try_to_lock); guard.owns_lock())
        settleLeaseReleases();

    // The workers have been told; the instance that goes waits, a little, until none runs
    // code of a library that may be unloaded next.
    if (last)
        waitForWorkers (workerEndWaitMs);
}

void ProductUpdaterCoordinator::settleLeaseReleases()
{
    const auto released = pendingReleases.exchange (0);

    if (released > 0)
        leaseCount = juce::jmax (0, leaseCount - released);

    // Cleanup goes on only after retirement or when these releases brought the count to zero. With
    // 3 leases and 1 release, 2 remain and the offer is kept.
    if (! retired && (released <= 0 || leaseCount > 0))
        return;

    heldArtifact.reset();
    ++published.sequence;
    userRequestPending = false;
    checkInProgress = false;
    downloadInProgress = false;
    dormant = true;
}

void ProductUpdaterCoordinator::cancelTransfers()
{
    const std::lock_guard<std::mutex> guard (transfersLock);

    for (auto* transfer : transfers)
        transfer->cancel();
}

bool ProductUpdaterCoordinator::waitForWorkers (int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (workersLock);
    // The predicate covers spurious wake-ups and returns at once when no worker runs. The caller
    // must not hold mutex, or workers that need it could not end.
    return workersEnded.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return activeWorkers == 0; });
}

void ProductUpdaterCoordinator::startWorker (std::function<void (ProductUpdaterCoordinator&)> body)
{
    {
        const std::lock_guard<std::mutex> guard (workersLock);
        // The worker is counted before its thread exists, so a wait that starts right after this
        // call cannot miss it.
        ++activeWorkers;
    }

    try
    {
        // The captured shared pointer keeps the coordinator alive until the thread is done, even
        // after the last lease. It requires a coordinator owned by a shared_ptr, as acquire makes
        // it.
        std::thread ([self = shared_from_this(), work = std::move (body)]() mutable
        {
            ::pthread_setname_np (::pthread_self(), workerThreadName);
            work (*self);

            {
                const std::lock_guard<std::mutex> guard (self->workersLock);
                --self->activeWorkers;
            }

            self->workersEnded.notify_all();
        }).detach();
    }
    catch (...)
    {
        {
            const std::lock_guard<std::mutex> guard (workersLock);
            // No thread was started, so the count is taken back; otherwise each later wait would
            // run to its timeout.
            --activeWorkers;
        }

        throw;
    }
}

//==============================================================================
void ProductUpdaterCoordinator::startAutomaticCheck()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);

        // automaticCheckStarted is not reset anywhere, so it holds for this coordinator's life. A
        // call turned away because a manual check runs leaves it unset, and a later call may still
        // start the check.
        if (automaticCheckStarted || checkInProgress || dormant)
            return;

        automaticCheckStarted = true;
        checkInProgress = true;
        published = { (int32_t) UpdaterStatus::Checking, 0, {}, {}, {}, 0.0, published.sequence + 1, false };
    }

    startWorker ([] (ProductUpdaterCoordinator& c) { c.runAutomaticCheck(); });
}

void ProductUpdaterCoordinator::runAutomaticCheck()
{
    // The file is read before the mutex is taken, so callers asking for the status do not wait for
    // the disk.
    const auto stored = loadUpdaterState (services, configuration);

    {
        const std::lock_guard<std::mutex> guard (mutex);
        state = stored;
        const auto now = services.wallClockSeconds();

        // A stored time of 0 counts as no earlier check. With the last check at 1000000 and now
        // 1050000, only 50000 of 86400 seconds have passed and the check is skipped, unless the
        // user asked in the meantime.
        if (state.lastSuccessfulAutomaticCheck > 0 && now - state.lastSuccessfulAutomaticCheck < 86400 && ! userRequestPending)
        {
            checkInProgress = false;
            published.status = (int32_t) UpdaterStatus::Idle;
            published.failure = 0;
            published.alertRequested = false;
            ++published.sequence;
            return;
        }
    }

    runCheck (false);
}

void ProductUpdaterCoordinator::requestManualCheck()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);

        // A request during a running check joins it instead of starting a second one; the check
        // reads userRequestPending when it ends and alerts the user.
        if (checkInProgress)
        {
            userRequestPending = true;
            published.alertRequested = true;
            ++published.sequence;
            return;
        }

        if (dormant)
            return;

        checkInProgress = true;
        cancelRequested = false;
        published = { (int32_t) UpdaterStatus::Checking, 0, {}, {}, {}, 0.0, published.sequence + 1, true };
    }

    startWorker ([] (ProductUpdaterCoordinator& c) { c.runCheck (true); });
}

void ProductUpdaterCoordinator::finishCheckWithFailure (bool manual, UpdaterFailure failure)
{
    const std::lock_guard<std::mutex> guard (mutex);
    checkInProgress = false;
    // The pending request is used up here, so it cannot make a later automatic check raise an
    // alert.
    const bool alert = manual || userRequestPending;
    userRequestPending = false;

    if (retired)
        return;

    published.status = (int32_t) UpdaterStatus::CheckFailed;
    published.failure = (int32_t) failure;
    published.alertRequested = alert;
    ++published.sequence;
}

void ProductUpdaterCoordinator::runCheck (bool manual)
{
    juce::MemoryBlock document, signature;
    auto fetched = fetchChannelDocument (configuration.manifestUrl, false, document);

    if (fetched == UpdaterFailure::None)
        fetched = fetchChannelDocument (configuration.manifestUrl + ".sig", true, signature);

    if (fetched != UpdaterFailure::None)
        return finishCheckWithFailure (manual, fetched);

    // Nothing of the document is read before its signature verifies.
    int error = 0;
    const auto channel = readSignedReleaseChannel (document, signature, configuration.channelPublicKeyHex, error);

    if (error != 0)
        return finishCheckWithFailure (manual, UpdaterFailure::InvalidChannel);

    UpdaterState stateCopy;
    auto configurationCopy = configuration;

    {
        // The state is copied so that the selection below works on a fixed view without holding
        // the mutex.
        const std::lock_guard<std::mutex> guard (mutex);
        stateCopy = state;
    }

    configurationCopy.osVersion = services.osVersionProvider ? services.osVersionProvider() : std::nullopt;

    auto outcome = selectArtifactForPlatform (channel, configurationCopy, stateCopy);

    // An unsafe file name turns the result into a failure before anything is held, so every held
    // release has a name that passed isSafeFileName.
    if (outcome.artifact.has_value() && ! isSafeFileName (outcome.artifact->installerFilename))
        outcome = { UpdaterStatus::CheckFailed, UpdaterFailure::InvalidFileName, std::nullopt };

    bool alert = false;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        checkInProgress = false;

        if (retired)
            return;

        alert = manual || userRequestPending;
        userRequestPending = false;
    }

    std::optional<std::string> newlyNotified;

    // An automatic check alerts once per version: with 1.2.0 notified, an offer of 1.3.0 alerts
    // and is recorded, and the next check that finds 1.3.0 stays quiet.
    if (outcome.status == UpdaterStatus::UpdateAvailable && outcome.artifact.has_value()
        && outcome.artifact->semver != stateCopy.notifiedVersion)
    {
        newlyNotified = outcome.artifact->semver;
        alert = true;
    }

    // Only automatic checks that did not fail move the daily limit; a manual check records at most
    // the notified version. applyStateUpdate locks the mutex itself, so it must not be held here.
    if (! manual && outcome.status != UpdaterStatus::CheckFailed)
        applyStateUpdate (services.wallClockSeconds(), std::nullopt, newlyNotified);
    else if (newlyNotified.has_value())
        applyStateUpdate (std::nullopt, std::nullopt, newlyNotified);

    publishCheckOutcome (outcome, alert);
}

UpdaterFailure ProductUpdaterCoordinator::fetchChannelDocument (const std::string& firstUrl, bool isSignature, juce::MemoryBlock& body)
{
    // The document comes from the one configured address, its signature from beside it.
    const auto expectedUrl = configuration.manifestUrl + (isSignature ? ".sig" : "");

    if (firstUrl != expectedUrl || ! checkReleaseUrl (firstUrl, configuration.releasesBaseUrl, std::nullopt).ok)
        return UpdaterFailure::UrlNotAllowed;

    Transfer transfer;
    transfer.url = firstUrl;
    transfer.totalMs = configuration.limits.channelTotalMs;
    transfer.connectMs = configuration.limits.channelConnectMs;
    transfer.maxBodyBytes = isSignature ? releaseChannelSignatureLength : maxReleaseChannelBytes;
    transfer.failureWhenTooLarge = UpdaterFailure::InvalidChannel;

    auto [response, failure] = runTransfer (transfer);

    // The service answered, but with no signature (404, an error page): the channel is not to
    // be trusted. A signature that did not arrive keeps the transfer's reason.
    if (isSignature && failure == UpdaterFailure::RequestFailed && response.outcome == orvane::platform::HttpsOutcome::complete)
        return UpdaterFailure::InvalidChannel;

    if (failure == UpdaterFailure::None)
        body = std::move (response.body);

    return failure;
}

std::pair<TransportResponse, UpdaterFailure> ProductUpdaterCoordinator::runTransfer (const Transfer& t)
{
    using orvane::platform::HttpsOutcome;

    const auto base = splitHttpsUrl (configuration.releasesBaseUrl);
    TransferScope scope (*this);
    // The clock starts once for all hops: with a total of 10000 ms and a first hop of 4000, the
    // redirected request gets 6000.
    const auto start = services.monotonicMilliseconds();
    const auto totalMs = (double) t.totalMs;
    auto url = t.url;

    for (int redirects = 0;; ++redirects)
    {
        if (cancelRequested)
            return { {}, UpdaterFailure::Cancelled };

        // The first address and every redirect target lie under the releases base.
        if (! base.has_value() || ! checkReleaseUrl (url, configuration.releasesBaseUrl, t.expectedFileName).ok)
            return { {}, UpdaterFailure::UrlNotAllowed };

        const auto remaining = totalMs - (services.monotonicMilliseconds() - start);

        // Less than one millisecond would become 0 in the conversion to int below.
        if (remaining < 1.0)
            return { {}, UpdaterFailure::TimedOut };

        TransportRequest request;
        request.url = url;
        request.allowedHosts = { juce::String::fromUTF8 (base->host.c_str()) };
        request.totalTimeoutMs = (int) juce::jmin (remaining, (double) std::numeric_limits<int>::max());
        request.connectionTimeoutMs = juce::jmin (request.totalTimeoutMs, t.connectMs);
        request.silenceTimeoutMs = t.idleMs > 0 ? t.idleMs : request.totalTimeoutMs;
        request.maxBodyBytes = t.maxBodyBytes;
        request.bodyWriter = t.bodyWriter;
        request.cancellation = &scope.cancellation;

        auto response = services.transport->request (request);
        // This stays the result for outcomes not named below and for complete answers outside 200
        // to 299, such as a 404. Cancellation is tested first and so wins over a timeout or write
        // error that came with it.
        auto failure = UpdaterFailure::RequestFailed;

        if (response.outcome == HttpsOutcome::cancelled || cancelRequested)
            failure = UpdaterFailure::Cancelled;
        else if (response.outcome == HttpsOutcome::timedOut || services.monotonicMilliseconds() - start >= totalMs)
            failure = UpdaterFailure::TimedOut;
        else if (response.outcome == HttpsOutcome::refusedUrl)
            failure = UpdaterFailure::UrlNotAllowed;
        else if (response.outcome == HttpsOutcome::tooLarge)
            failure = t.failureWhenTooLarge;
        else if (response.outcome == HttpsOutcome::writeFailed)
            failure = UpdaterFailure::WriteFailed;
        else if (response.outcome == HttpsOutcome::tooManyRedirects && isRedirect (response.status))
        {
            // A Location lost with the stream's first header reads as empty and is refused.
            if (redirects >= maxRedirects)
                return { {}, UpdaterFailure::UrlNotAllowed };

            // The target is taken as it stands and goes through the address, cancel and time
            // checks at the top of the loop before it is requested.
            url = response.getHeader ("Location").toStdString();
            continue;
        }
        else if (response.outcome == HttpsOutcome::complete && response.status >= 200 && response.status <= 299)
            failure = UpdaterFailure::None;

        return { std::move (response), failure };
    }
}

void ProductUpdaterCoordinator::publishCheckOutcome (const UpdateCheckOutcome& outcome, bool alert)
{
    const std::lock_guard<std::mutex> guard (mutex);

    if (retired)
        return;

    // An outcome without an artifact also clears the earlier offer, so startDownload then has
    // nothing to fetch.
    heldArtifact = outcome.artifact;
    published.status = (int32_t) outcome.status;
    published.failure = (int32_t) outcome.failure;
    published.alertRequested = alert;
    published.version = outcome.artifact.has_value() ? outcome.artifact->semver : std::string();
    published.notesUrl = outcome.artifact.has_value() ? outcome.artifact->notesUrl : std::string();
    published.progress = 0.0;
    ++published.sequence;
}

//==============================================================================
void ProductUpdaterCoordinator::applyStateUpdate (std::optional<int64_t> lastCheck, std::optional<std::string> skippedVersion,
                                                  std::optional<std::string> notifiedVersion)
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        state = mergeUpdaterState (state, lastCheck, skippedVersion, notifiedVersion);

        if (skippedVersion.has_value() && heldArtifact.has_value())
        {
            published.status = (int32_t) (skippedVersion->empty() ? UpdaterStatus::UpdateAvailable : UpdaterStatus::UpdateSkipped);
            published.alertRequested = false;
            ++published.sequence;
        }
    }

    // The arguments are captured by value because the caller may have returned before the worker
    // writes. The in-memory state is already merged above and is replaced by what was written.
    startWorker ([lastCheck, skippedVersion, notifiedVersion] (ProductUpdaterCoordinator& c)
    {
        saveUpdaterState (c.services, c.configuration, lastCheck, skippedVersion, notifiedVersion, [&c] (const UpdaterState& written)
        {
            const std::lock_guard<std::mutex> guard (c.mutex);
            c.state = written;
        });
    });
}

bool ProductUpdaterCoordinator::openReleaseNotes()
{
    // The address is copied under the lock so that the link is opened without holding it.
    std::string address;

    {
        const std::lock_guard<std::mutex> guard (mutex);

        if (heldArtifact.has_value())
            address = heldArtifact->notesUrl;
    }

    if (address.size() < 8 || address.compare (0, 8, "https://") != 0 || address.find_first_of ("@?#") != std::string::npos)
        return false;

    return services.openLink && services.openLink (juce::String::fromUTF8 (address.c_str()));
}

} // namespace fernquartz::updater
