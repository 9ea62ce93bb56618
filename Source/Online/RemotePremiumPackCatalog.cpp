/*
 * Fetches the remote pack collection on a worker thread and hands the parsed result to the message
 * thread. start() opens a new generation and launches a worker, which downloads, parses and posts
 * the outcome; deliver() then logs it and calls onResult only for an accepted collection. The
 * worker and the posted message hold the shared state weakly and carry their generation number, so
 * a result that arrives after stop() or for an older run is dropped. The shared state also holds
 * the in-flight flag and the last start time that limit how often a fetch begins.
 */
#include "RemotePremiumPackCatalog.h"

#include "Core/DeveloperTrace.h"
#include "OnlineEndpoints.h"
#include "Presets/CatalogValidators.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace orvane::store
{

namespace
{
    const juce::String logPrefix { "[REMOTE PACK CATALOG] " };
    const juce::String requestHeaders { "Accept: application/json\r\nUser-Agent: Orvane/remote-pack-discovery-r1\r\n" };

    juce::int64 wallClockMs()
    {
        return juce::Time::currentTimeMillis();
    }

   #if ORVANE_TEST_SEAMS
    std::mutex seamLock;
    std::function<juce::int64()> clock;

    // The test clock is called with the lock held, so it must not itself set the clock: the mutex
    // is not recursive.
    juce::int64 nowMs()
    {
        const std::lock_guard<std::mutex> guard (seamLock);
        return clock ? clock() : wallClockMs();
    }
   #else
    juce::int64 nowMs()
    {
        return wallClockMs();
    }
   #endif

    void fail (RemotePackFetchResult& result, const juce::String& error)
    {
        result.ok = false;
        result.error = error;
    }

    void writeLog (const juce::String& line)
    {
        orvane::writeDeveloperTrace (logPrefix + line);
    }

    // Runs on the message thread. The locked pointer keeps the state alive until the end, even if
    // the callback destroys the catalogue.
    void deliver (const std::weak_ptr<RemotePremiumPackCatalog::SharedState>& weakState, juce::int64 generation,
                  const RemotePackFetchResult& fetch, const RemotePremiumPackParseResult& parse)
    {
        const auto state = weakState.lock();

        if (state == nullptr || state->generation.load() != generation)
            return;

        // Cleared for failures too, and before the callback, so that no outcome blocks later
        // starts.
        state->inFlight = false;

        if (! fetch.ok)
        {
            writeLog ("fetch failed: http=" + juce::String (fetch.httpStatus) + " reason=" + fetch.error);
            return;
        }

        writeLog ("fetch completed: http=" + juce::String (fetch.httpStatus));

        if (! parse.ok)
        {
            writeLog ("schema rejected: " + (parse.rejections.empty() ? juce::String ("unknown schema rejection")
                                                                       : parse.rejections.front().reason));
            return;
        }

        writeLog ("accepted " + juce::String ((int) parse.packs.size()) + " remote packs");

        if (state->onResult)
            state->onResult (parse);
    }
} // namespace

//==============================================================================
juce::String getRemotePackCollectionUrl()
{
    return online::getOnlineEndpoints().apiBase + "/packs";
}

void fetchRemotePackCollection (RemotePremiumPackCatalog::Worker& worker, RemotePackFetchResult& result)
{
    result = {};

    // The address and the allowed hosts come from one reading of the endpoints, so they cannot
    // disagree.
    const auto endpoints = online::getOnlineEndpoints();
    platform::HttpsRequest request;
    request.url = endpoints.apiBase + "/packs";
    request.allowedHosts = endpoints.getAllowedHosts();
    request.headers = requestHeaders;
    // The same limit as the parser's, so a larger body is refused during the transfer already.
    request.maxBodyBytes = maxCollectionBytes;
    request.maxRedirects = RemotePremiumPackCatalog::maxRedirects;
    request.timeoutMs = RemotePremiumPackCatalog::connectTimeoutMs;
    request.readBodyOfFailures = false;

    const auto response = platform::fetchHttps (request, &worker.getCancellation());
    result.httpStatus = response.status;

    using Outcome = platform::HttpsOutcome;

    switch (response.outcome)
    {
        // Leaves the error text empty, since run() posts nothing once its thread has been asked to
        // exit.
        case Outcome::cancelled:          return;
        case Outcome::refusedUrl:         return fail (result, "fetch URL rejected by first-party HTTPS policy");
        case Outcome::connectionFailed:
        case Outcome::timedOut:           return fail (result, "network connection failed or timed out");
        case Outcome::redirectRefused:    return fail (result, "redirect rejected by first-party HTTPS policy");
        case Outcome::tooManyRedirects:   return fail (result, "redirect limit exceeded");
        case Outcome::tooLarge:           return fail (result, "response exceeds 2 MiB limit");
        case Outcome::transferFailed:
        case Outcome::writeFailed:        return fail (result, "response body ended early");
        case Outcome::complete:           break;
    }

    // A completed exchange can still carry an error status, which is checked here before the body
    // is looked at.
    if (! response.isSuccess())
        return fail (result, "HTTP request failed");

    if (response.body.isEmpty())
        return fail (result, "empty response body");

    bool isText = false;
    result.body = platform::getUtf8Body (response.body, isText);

    if (! isText)
        return fail (result, "response is not valid UTF-8 text");

    result.ok = true;
}

//==============================================================================
RemotePremiumPackCatalog::Worker::Worker (juce::int64 generationToUse, std::weak_ptr<SharedState> stateToUse)
    : juce::Thread ("OrvaneRemotePremiumPackCatalog"), generation (generationToUse), state (std::move (stateToUse))
{
}

RemotePremiumPackCatalog::Worker::~Worker()
{
    cancel();
}

void RemotePremiumPackCatalog::Worker::run()
{
    RemotePackFetchResult fetch;
    fetchRemotePackCollection (*this, fetch);

    // Skips parsing and posting after a cancel. An exit request that comes later is covered by the
    // generation check in deliver().
    if (threadShouldExit())
        return;

    RemotePremiumPackParseResult parse;

    if (fetch.ok)
        parse = parseRemotePackCollection (fetch.body, {});

    // The body is not needed after parsing; without this, up to 2 MiB would stay alive in the
    // posted message.
    fetch.body.clear();

    juce::MessageManager::callAsync ([weakState = state, generationToDeliver = generation, fetch, parse = std::move (parse)]
    {
        deliver (weakState, generationToDeliver, fetch, parse);
    });
}

void RemotePremiumPackCatalog::Worker::cancel()
{
    // The exit request aborts the exchange in progress, so the wait is short; deleting a
    // running thread would crash, so it is never cut off.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

//==============================================================================
RemotePremiumPackCatalog::RemotePremiumPackCatalog (std::shared_ptr<SharedState> sharedState)
    : state (std::move (sharedState))
{
}

RemotePremiumPackCatalog::~RemotePremiumPackCatalog()
{
    stop();
}

void RemotePremiumPackCatalog::start()
{
    // A null state means stop() has run: this object cannot be started again.
    if (state == nullptr || state->inFlight)
        return;

    const auto now = nowMs();

    // The first start is never held back, because a zero time means there was none. Failed fetches
    // count as well, so a retry has to wait for the interval.
    if (state->lastStartMs > 0 && now - state->lastStartMs < minimumStartIntervalMs)
        return;

    // Joins the previous thread, whose result has been delivered by now, since inFlight is false.
    worker.reset();

    state->inFlight = true;
    state->lastStartMs = now;
    const auto generation = ++state->generation;

    worker = std::make_unique<Worker> (generation, state);
    worker->startThread();
    writeLog ("fetch started");
}

void RemotePremiumPackCatalog::stop()
{
    if (state != nullptr)
    {
        // Raised before the worker is joined, so a result already waiting in the message queue no
        // longer matches and is ignored.
        ++state->generation;
        state->inFlight = false;
    }

    worker.reset();
    state.reset();
}

//==============================================================================
#if ORVANE_TEST_SEAMS
void setRemotePackClockForTesting (std::function<juce::int64()> newClock)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    clock = std::move (newClock);
}
#endif

} // namespace orvane::store
