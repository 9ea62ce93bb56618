#pragma once

#include "RemotePackCollection.h"

#include "Platform/HttpsTransport.h"

#include <atomic>
#include <functional>
#include <memory>

/*  The store's premium preset packs, discovered from the maker's store API.

    start() fetches the pack collection on a worker thread ("/packs" under the API base, GET
    through the product's HTTPS transport: TLS verified, redirects followed by hand, at most
    three, each to a first-party HTTPS URL, body at most 2 MiB), parses it with the collection parser and its signed-manifest checks,
    and hands an accepted collection to the owner's onResult on the message thread. Starts
    closer together than 15 minutes are ignored. Every outcome is one line of the debug log;
    a failure leaves the owner's list as it was. A delivery carries the generation it was
    started with and only a weak pointer to the shared state, so a stopped or replaced fetch
    never reaches the owner.
*/
namespace orvane::store
{

/** The outcome of the HTTP exchange. */
struct RemotePackFetchResult
{
    bool ok = false;
    int httpStatus = 0;     // of the last response; 0 when none came
    juce::String body;
    juce::String error;
};

//==============================================================================
class RemotePremiumPackCatalog
{
public:
    /** Created by the owner with make_shared; touched on the message thread only, except
        generation, which the worker reads.
    */
    struct SharedState
    {
        std::atomic<juce::int64> generation { 0 };
        bool inFlight = false;
        juce::int64 lastStartMs = 0;     // wall clock of the last start; 0 before the first
        std::function<void (const RemotePremiumPackParseResult&)> onResult;     // accepted collections only
    };

    /** The thread of one fetch. */
    class Worker final : public juce::Thread
    {
    public:
        Worker (juce::int64 generation, std::weak_ptr<SharedState> state);
        ~Worker() override;

        void run() override;

        /** Asks the thread to exit, which aborts its exchange, and waits for it. */
        void cancel();

        /** Cancelled by the thread's exit request. */
        platform::HttpsCancellation& getCancellation() noexcept { return cancellation; }

    private:
        const juce::int64 generation;
        const std::weak_ptr<SharedState> state;
        platform::HttpsCancellation cancellation { *this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
    };

    explicit RemotePremiumPackCatalog (std::shared_ptr<SharedState> sharedState);
    ~RemotePremiumPackCatalog();

    /** Begins a fetch unless one is running or the last began less than 15 minutes ago.
        Message thread.
    */
    void start();

    /** Cancels any fetch, drops any pending delivery and detaches the shared state for good.
        Message thread.
    */
    void stop();

    static constexpr juce::int64 minimumStartIntervalMs = 900000;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int maxRedirects = 3;

private:
    std::shared_ptr<SharedState> state;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemotePremiumPackCatalog)
};

/** The store API's pack collection: the web service's API base + "/packs". */
juce::String getRemotePackCollectionUrl();

/** The HTTP exchange on the worker's thread. Returns early, leaving the result incomplete,
    when the thread is asked to exit; the caller checks for that before using it.
*/
void fetchRemotePackCollection (RemotePremiumPackCatalog::Worker& worker, RemotePackFetchResult& result);

#if ORVANE_TEST_SEAMS
/** Replaces the wall clock of the catalogue; an empty function restores the real one. Tests
    only (the network is replaced through the transport's seam).
*/
void setRemotePackClockForTesting (std::function<juce::int64()> clock);
#endif

} // namespace orvane::store
