#pragma once

#include "RemotePackCollection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/*  The store's premium preset packs, discovered from the maker's store API.

    start() fetches the pack collection on a worker thread ("/packs" under the API base, GET,
    TLS verified, redirects followed by hand: at most three, each to a first-party HTTPS URL,
    body at most 2 MiB), parses it with the collection parser and its signed-manifest checks,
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

/** One HTTPS GET as the catalogue makes it. The production stream is JUCE's web stream with
    the system's certificate checks and no automatic redirects.
*/
class RemotePackStream
{
public:
    virtual ~RemotePackStream() = default;

    /** Sends the request and waits for the response head; false when no response came. */
    virtual bool connect() = 0;

    virtual int getStatusCode() = 0;
    virtual juce::StringPairArray getResponseHeaders() = 0;

    /** Up to maxBytes of the body; 0 at its end or on failure. */
    virtual int read (char* destination, int maxBytes) = 0;

    virtual bool isExhausted() = 0;

    /** Any thread: aborts a connect or read in progress and any later one. */
    virtual void cancel() = 0;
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

        /** Asks the thread to exit, aborts its stream and waits for it. */
        void cancel();

        /** The stream cancel() aborts; nullptr once it is done with. */
        void setCurrentStream (RemotePackStream* stream);

        static constexpr int cancelTimeoutMs = 3000;

    private:
        const juce::int64 generation;
        const std::weak_ptr<SharedState> state;
        std::mutex streamLock;
        RemotePackStream* currentStream = nullptr;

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
    static constexpr int readChunkBytes = 8192;

private:
    std::shared_ptr<SharedState> state;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemotePremiumPackCatalog)
};

/** The store API's pack collection: "https://" + siteDomain + the API path + "/packs". */
juce::String getRemotePackCollectionUrl();

/** The HTTP exchange on the worker's thread. Returns early, leaving the result incomplete,
    when the thread is asked to exit; the caller checks for that before using it.
*/
void fetchRemotePackCollection (RemotePremiumPackCatalog::Worker& worker, RemotePackFetchResult& result);

#if ORVANE_TEST_SEAMS
/** Opens the stream of one request (URL, extra header lines, connection time-out). */
using RemotePackStreamOpener = std::function<std::unique_ptr<RemotePackStream> (const juce::URL&, const juce::String&, int)>;

/** Replaces the network and the wall clock of the catalogue; empty functions restore the real
    ones. Tests only: builds without the test suite have no way to change either.
*/
void setRemotePackStreamOpenerForTesting (RemotePackStreamOpener opener);
void setRemotePackClockForTesting (std::function<juce::int64()> clock);
#endif

} // namespace orvane::store
