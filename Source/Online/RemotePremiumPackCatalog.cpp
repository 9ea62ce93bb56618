#include "RemotePremiumPackCatalog.h"

#include "Presets/CatalogValidators.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace orvane::store
{

namespace
{
    const juce::String logPrefix { "[REMOTE PACK CATALOG] " };
    const juce::String requestHeaders { "Accept: application/json\r\nUser-Agent: Orvane/remote-pack-discovery-r1\r\n" };

    /** JUCE's web stream: the system's certificate checks, redirects left to the caller.
        JUCE 7's curl stream drops the first header line after the status line; servers open
        with Date or Server, so Location and Content-Length still arrive. A Location that came
        first would read as missing, and the redirect would be refused.
    */
    class WebRemotePackStream final : public RemotePackStream
    {
    public:
        WebRemotePackStream (const juce::URL& url, const juce::String& headers, int timeoutMs)
            : stream (url, false)
        {
            stream.withExtraHeaders (headers).withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);
        }

        // JUCE's curl stream reports a connection that failed as connected, with an error set.
        bool connect() override                             { return stream.connect (nullptr) && ! stream.isError(); }
        int getStatusCode() override                        { return stream.getStatusCode(); }
        juce::StringPairArray getResponseHeaders() override { return stream.getResponseHeaders(); }
        int read (char* destination, int maxBytes) override { return juce::jmax (0, stream.read (destination, maxBytes)); }
        bool isExhausted() override                         { return stream.isExhausted(); }
        void cancel() override                              { stream.cancel(); }

    private:
        juce::WebInputStream stream;
    };

    std::unique_ptr<RemotePackStream> openWebStream (const juce::URL& url, const juce::String& headers, int timeoutMs)
    {
        return std::make_unique<WebRemotePackStream> (url, headers, timeoutMs);
    }

    juce::int64 wallClockMs()
    {
        return juce::Time::currentTimeMillis();
    }

   #if ORVANE_TEST_SEAMS
    std::mutex seamLock;
    RemotePackStreamOpener streamOpener;
    std::function<juce::int64()> clock;

    std::unique_ptr<RemotePackStream> openStream (const juce::URL& url, const juce::String& headers, int timeoutMs)
    {
        RemotePackStreamOpener opener;
        {
            const std::lock_guard<std::mutex> guard (seamLock);
            opener = streamOpener;
        }
        return opener ? opener (url, headers, timeoutMs) : openWebStream (url, headers, timeoutMs);
    }

    juce::int64 nowMs()
    {
        const std::lock_guard<std::mutex> guard (seamLock);
        return clock ? clock() : wallClockMs();
    }
   #else
    std::unique_ptr<RemotePackStream> openStream (const juce::URL& url, const juce::String& headers, int timeoutMs)
    {
        return openWebStream (url, headers, timeoutMs);
    }

    juce::int64 nowMs()
    {
        return wallClockMs();
    }
   #endif

    /** A header's trimmed value, its name matched without regard to case; empty when absent. */
    juce::String findHeader (const juce::StringPairArray& headers, const juce::String& name)
    {
        const auto& keys = headers.getAllKeys();

        for (int i = 0; i < keys.size(); ++i)
            if (keys[i].trim().equalsIgnoreCase (name))
                return headers.getAllValues()[i].trim();

        return {};
    }

    void fail (RemotePackFetchResult& result, const juce::String& error)
    {
        result.ok = false;
        result.error = error;
    }

    void writeLog (const juce::String& line)
    {
        juce::Logger::writeToLog (logPrefix + line);
    }

    void deliver (const std::weak_ptr<RemotePremiumPackCatalog::SharedState>& weakState, juce::int64 generation,
                  const RemotePackFetchResult& fetch, const RemotePremiumPackParseResult& parse)
    {
        const auto state = weakState.lock();

        if (state == nullptr || state->generation.load() != generation)
            return;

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
    return "https://" + juce::String (siteDomain) + "/wp-json/fernquartz/orvane/v1" + "/packs";
}

void fetchRemotePackCollection (RemotePremiumPackCatalog::Worker& worker, RemotePackFetchResult& result)
{
    result = {};
    auto url = getRemotePackCollectionUrl();

    for (int redirects = 0;;)
    {
        if (worker.threadShouldExit())
            return;

        if (! isFirstPartySecureUrl (url))
            return fail (result, "fetch URL rejected by first-party HTTPS policy");

        const auto stream = openStream (juce::URL (url), requestHeaders, RemotePremiumPackCatalog::connectTimeoutMs);
        worker.setCurrentStream (stream.get());

        // After the stream is published a cancel either reaches it or is seen here.
        if (worker.threadShouldExit())
        {
            worker.setCurrentStream (nullptr);
            return;
        }

        if (! stream->connect())
        {
            worker.setCurrentStream (nullptr);
            return fail (result, "network connection failed or timed out");
        }

        result.httpStatus = stream->getStatusCode();

        if (result.httpStatus >= 300 && result.httpStatus <= 399)
        {
            worker.setCurrentStream (nullptr);

            if (redirects >= RemotePremiumPackCatalog::maxRedirects)
                return fail (result, "redirect limit exceeded");

            const auto location = findHeader (stream->getResponseHeaders(), "Location");

            if (! location.startsWith ("https://") || ! isFirstPartySecureUrl (location))
                return fail (result, "redirect rejected by first-party HTTPS policy");

            url = location;
            ++redirects;
            continue;
        }

        if (result.httpStatus < 200 || result.httpStatus >= 400)
        {
            worker.setCurrentStream (nullptr);
            return fail (result, "HTTP request failed");
        }

        const auto contentLength = findHeader (stream->getResponseHeaders(), "Content-Length");

        if (contentLength.isNotEmpty() && contentLength.getLargeIntValue() > maxCollectionBytes)
        {
            worker.setCurrentStream (nullptr);
            return fail (result, "response exceeds 2 MiB limit");
        }

        juce::MemoryBlock body;
        char chunk[RemotePremiumPackCatalog::readChunkBytes];

        while (! stream->isExhausted() && ! worker.threadShouldExit())
        {
            const auto numRead = stream->read (chunk, (int) sizeof (chunk));

            if (numRead <= 0)
                break;

            if (body.getSize() + (size_t) numRead > (size_t) maxCollectionBytes)
            {
                worker.setCurrentStream (nullptr);
                return fail (result, "response exceeds 2 MiB limit");
            }

            body.append (chunk, (size_t) numRead);
        }

        worker.setCurrentStream (nullptr);

        if (worker.threadShouldExit())
            return;

        if (body.isEmpty())
            return fail (result, "empty response body");

        // Decoding invalid UTF-8 would read past the end of the bytes; JSON text holds no NUL.
        const auto* bytes = static_cast<const char*> (body.getData());

        if (std::memchr (bytes, 0, body.getSize()) != nullptr || ! juce::CharPointer_UTF8::isValidString (bytes, (int) body.getSize()))
            return fail (result, "response is not valid UTF-8 text");

        result.body = juce::String::fromUTF8 (bytes, (int) body.getSize());
        result.ok = true;
        return;
    }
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

    if (threadShouldExit())
        return;

    RemotePremiumPackParseResult parse;

    if (fetch.ok)
        parse = parseRemotePackCollection (fetch.body, {});

    fetch.body.clear();

    juce::MessageManager::callAsync ([weakState = state, generationToDeliver = generation, fetch, parse = std::move (parse)]
    {
        deliver (weakState, generationToDeliver, fetch, parse);
    });
}

void RemotePremiumPackCatalog::Worker::cancel()
{
    signalThreadShouldExit();
    notify();

    {
        const std::lock_guard<std::mutex> guard (streamLock);

        if (currentStream != nullptr)
            currentStream->cancel();
    }

    if (! waitForThreadToExit (cancelTimeoutMs))
    {
        // Deleting a running thread would crash, so the wait goes on.
        DBG (logPrefix << "worker did not stop within " << cancelTimeoutMs << " ms; still waiting");
        waitForThreadToExit (-1);
    }
}

void RemotePremiumPackCatalog::Worker::setCurrentStream (RemotePackStream* stream)
{
    const std::lock_guard<std::mutex> guard (streamLock);
    currentStream = stream;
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
    if (state == nullptr || state->inFlight)
        return;

    const auto now = nowMs();

    if (state->lastStartMs > 0 && now - state->lastStartMs < minimumStartIntervalMs)
        return;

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
        ++state->generation;
        state->inFlight = false;
    }

    worker.reset();
    state.reset();
}

//==============================================================================
#if ORVANE_TEST_SEAMS
void setRemotePackStreamOpenerForTesting (RemotePackStreamOpener opener)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    streamOpener = std::move (opener);
}

void setRemotePackClockForTesting (std::function<juce::int64()> newClock)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    clock = std::move (newClock);
}
#endif

} // namespace orvane::store
