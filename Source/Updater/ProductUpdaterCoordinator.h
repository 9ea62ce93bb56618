#pragma once

#include "ReleaseChannel.h"
#include "UpdaterServices.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/*  The one updater of a product in the process, shared by every instance of it: it checks
    the release channel, holds the offered release, keeps the updater state, downloads the
    installer and publishes one status that every editor shows.

    Each processor holds a ProductUpdaterLease for its whole life. Checks, downloads and
    state-file writes run on detached worker threads that each share ownership of the
    coordinator; no operation blocks its caller, and results reach the user only through the
    published status, whose sequence grows with every change. When the last lease goes, the
    coordinator retires: transfers are cancelled, and the release of that lease waits (at most
    a few seconds) until the workers have ended, so none runs on after its instance is gone.
*/
namespace fernquartz::updater
{

class ProductUpdaterCoordinator;

/** A copy of the published status. */
struct UpdaterStatusSnapshot
{
    int32_t status = 0;         // UpdaterStatus
    int32_t failure = 0;        // UpdaterFailure
    std::string version;        // the offered version text
    std::string notesUrl;
    std::string installerPath;  // the verified installer's full path
    double progress = 0.0;      // 0 to 1
    uint64_t sequence = 0;
    bool alertRequested = false;
};

/** A processor's hold on its product's coordinator: attached while it lives; movable, not
    copyable (a moved-from lease holds nothing).
*/
class ProductUpdaterLease
{
public:
    ProductUpdaterLease() = default;
    explicit ProductUpdaterLease (std::shared_ptr<ProductUpdaterCoordinator> coordinator);
    ProductUpdaterLease (ProductUpdaterLease&& other) noexcept;
    ProductUpdaterLease& operator= (ProductUpdaterLease&& other) noexcept;
    ~ProductUpdaterLease();

    const std::shared_ptr<ProductUpdaterCoordinator>& getCoordinator() const noexcept { return coordinator; }

private:
    void release();

    std::shared_ptr<ProductUpdaterCoordinator> coordinator;

    ProductUpdaterLease (const ProductUpdaterLease&) = delete;
    ProductUpdaterLease& operator= (const ProductUpdaterLease&) = delete;
};

class ProductUpdaterCoordinator final : public std::enable_shared_from_this<ProductUpdaterCoordinator>
{
public:
    /** A lease on the process's coordinator of the configuration's product, made on first use
        (or when the previous one retired) with the default services; a lease on nothing when
        the configuration names no release service or no channel key (isUpdaterConfigured).
        Any thread.
    */
    static ProductUpdaterLease acquire (const UpdaterConfiguration& configuration);

    /** The same with the services a new coordinator gets (tests). */
    static ProductUpdaterLease acquire (const UpdaterConfiguration& configuration, UpdaterServices services);

    ProductUpdaterCoordinator (UpdaterConfiguration configuration, UpdaterServices services);
    ~ProductUpdaterCoordinator();

    const UpdaterConfiguration& getConfiguration() const noexcept { return configuration; }

    //==============================================================================
    /** The published status. Any thread. */
    UpdaterStatusSnapshot getStatusSnapshot() const;

    /** The version text of the held release, when one is held. */
    std::optional<std::string> getHeldVersion() const;

    /** The in-memory updater state. */
    UpdaterState getState() const;

    int getNumLeases() const;
    bool isDormant() const;

    //==============================================================================
    /** The once-per-process check, throttled to one a day; message thread. */
    void startAutomaticCheck();

    /** A check the user asked for: its result is always brought to the user. Message thread. */
    void requestManualCheck();

    /** Records a change of the persisted state (absent values stay) and writes it to the state
        file on a worker. A given skipped version also turns a held offer to UpdateSkipped
        (non-empty) or UpdateAvailable (empty).
    */
    void applyStateUpdate (std::optional<int64_t> lastCheck, std::optional<std::string> skippedVersion,
                           std::optional<std::string> notifiedVersion);

    /** Opens the held release's notes page (https only) in the browser; true when it was opened. */
    bool openReleaseNotes();

    /** Downloads the held release's installer into the Downloads folder, verified by size and
        SHA-256 before it gets its own name; never runs it. Message thread.
    */
    void startDownload();

    /** Waits until no worker runs; false when some still ran after timeoutMs. */
    bool waitForWorkers (int timeoutMs) const;

private:
    friend class ProductUpdaterLease;
    class PartFileWriter;

    /** Registers a transfer's cancellation for its life, so that the end of the leases reaches it. */
    class TransferScope
    {
    public:
        explicit TransferScope (ProductUpdaterCoordinator& coordinator);
        ~TransferScope();

        orvane::platform::HttpsCancellation cancellation;

    private:
        ProductUpdaterCoordinator& owner;
    };

    void attachLease();
    void detachLease();
    void settleLeaseReleases();     // under mutex

    /** Runs the body on a detached thread that shares ownership of the coordinator. */
    void startWorker (std::function<void (ProductUpdaterCoordinator&)> body);

    void runAutomaticCheck();
    void runCheck (bool manual);
    /** The channel document, or its signature file, into body. */
    UpdaterFailure fetchChannelDocument (const std::string& url, bool isSignature, juce::MemoryBlock& body);

    /** One transfer from the update service: redirects followed by hand (at most three, each
        target under the releases base), the limits applied, cancelled with the leases.
    */
    struct Transfer
    {
        std::string url;
        std::optional<std::string> expectedFileName;    // the last segment every address must end in
        int64_t totalMs = 0;
        int connectMs = 0;                              // the longest wait for one connection
        int idleMs = 0;                                 // 0: only the total limit
        int64_t maxBodyBytes = 0;
        UpdaterFailure failureWhenTooLarge = UpdaterFailure::InvalidChannel;
        orvane::platform::HttpsBodyWriter* bodyWriter = nullptr;
    };

    std::pair<TransportResponse, UpdaterFailure> runTransfer (const Transfer& transfer);
    void publishCheckOutcome (const UpdateCheckOutcome& outcome, bool alert);
    void finishCheckWithFailure (bool manual, UpdaterFailure failure);

    void runDownload (ReleaseArtifact release);
    UpdaterFailure downloadInstaller (const ReleaseArtifact& release, const juce::File& partFile, bool& created);
    void removeStalePartFiles (const juce::File& folder);
    void cancelTransfers();

    //==============================================================================
    const UpdaterConfiguration configuration;
    const UpdaterServices services;

    mutable std::mutex mutex;
    int leaseCount = 0;
    bool automaticCheckStarted = false, checkInProgress = false, downloadInProgress = false, dormant = false;
    UpdaterState state;
    UpdaterStatusSnapshot published;
    std::optional<ReleaseArtifact> heldArtifact;
    bool userRequestPending = false;

    std::atomic<bool> cancelRequested { false }, retired { false };
    std::atomic<int> activeLeaseCount { 0 }, pendingReleases { 0 };

    std::mutex transfersLock;   // never held during I/O
    std::vector<orvane::platform::HttpsCancellation*> transfers;

    mutable std::mutex workersLock;
    mutable std::condition_variable workersEnded;
    int activeWorkers = 0;

    JUCE_DECLARE_NON_COPYABLE (ProductUpdaterCoordinator)
};

/** True when the file is a regular file of the release's size whose SHA-256 (lower-case hex)
    equals the release's.
*/
bool verifyInstallerFile (const juce::File& file, const ReleaseArtifact& release);

} // namespace fernquartz::updater
