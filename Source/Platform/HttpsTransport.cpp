/*
 * Runs one blocking HTTPS request with checked redirects, a body size limit, time limits and
 * cancellation from other threads. fetchHttps checks each address, opens a stream for it, reads
 * the head, and then follows a redirect or passes the body to memory or to a writer. One
 * HttpsExchange spans the whole run; its clock thread and HttpsCancellation both end it by
 * cancelling the attached stream. The fetching thread notices the abort once its stream call
 * returns. A stream must be attached before it connects and detached before it is destroyed.
 */
#include "HttpsTransport.h"

#include "Core/Utf8Text.h"

#include <condition_variable>
#include <cstring>
#include <thread>

#if ORVANE_TEST_SEAMS
 #include <net/if.h>
#endif

namespace orvane::platform
{

/** The watch over one exchange: the stream that cancel() and the clock abort, and the clock
    itself, a thread that ends the exchange after a silence of timeoutMs or totalTimeoutMs in all.
*/
class HttpsExchange
{
public:
    // Limits below 1 ms are raised to 1, so zero means an almost immediate time-out, not an
    // unlimited wait.
    HttpsExchange (int silenceLimitMs, int totalLimitMs)
        : silenceMs (juce::jmax (1, silenceLimitMs)), totalMs (juce::jmax (1, totalLimitMs)),
          startMs (nowMs()), lastProgressMs (startMs)
    {
        // Started last, because watch() uses the lock, the flags and the times at once.
        clock = std::thread ([this] { watch(); });
    }

    ~HttpsExchange()
    {
        {
            // Setting the flag under the lock keeps the clock from missing the wake-up between
            // testing finished and starting to wait. The join must follow, as the thread uses this
            // object's members.
            const std::lock_guard<std::mutex> guard (lock);
            finished = true;
        }

        wake.notify_all();
        clock.join();
    }

    /** Publishes the stream abort() reaches; false when the exchange is aborted already. */
    bool attach (HttpsStream* stream)
    {
        // An abort that came earlier found no stream to cancel, so the return value is how the
        // caller learns of it.
        const std::lock_guard<std::mutex> guard (lock);
        current = stream;
        return ! aborted;
    }

    // Once this returns, neither abort() nor the clock can reach the stream, as both cancel it
    // under this lock.
    void detach()
    {
        const std::lock_guard<std::mutex> guard (lock);
        current = nullptr;
    }

    void abort()
    {
        // The stream is cancelled with the lock held, so its cancel() must not call back into this
        // exchange.
        const std::lock_guard<std::mutex> guard (lock);
        aborted = true;

        if (current != nullptr)
            current->cancel();
    }

    // Does not wake the clock, which reads the new time when its current wait ends.
    void noteProgress() noexcept { lastProgressMs = nowMs(); }

    bool isAborted()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return aborted;
    }

    bool hasTimedOut() const noexcept { return timedOut.load(); }

private:
    static juce::int64 nowMs() noexcept { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }

    // Sleeps until the nearer limit, then works both out again. With 10000 ms of silence and 60000
    // ms in all, progress at 4000 lets the clock wake at 10000, find the silence limit moved to
    // 14000 and sleep 4000 more.
    void watch()
    {
        std::unique_lock<std::mutex> guard (lock);

        while (! finished)
        {
            const auto now = nowMs();
            const auto silenceEnd = lastProgressMs.load() + silenceMs;
            const auto totalEnd = startMs + totalMs;

            if (now >= silenceEnd || now >= totalEnd)
            {
                // Set in the same locked section as aborted, so a thread that sees this abort also
                // sees its cause.
                timedOut = true;
                aborted = true;

                if (current != nullptr)
                    current->cancel();

                return;
            }

            // The wait releases the lock, which lets attach, detach and abort proceed meanwhile.
            wake.wait_for (guard, std::chrono::milliseconds (juce::jmin (silenceEnd, totalEnd) - now));
        }
    }

    const juce::int64 silenceMs, totalMs, startMs;
    // Atomic because noteProgress() writes it without the lock.
    std::atomic<juce::int64> lastProgressMs;
    std::atomic<bool> timedOut { false };

    std::mutex lock;
    std::condition_variable wake;
    HttpsStream* current = nullptr;
    bool aborted = false, finished = false;
    std::thread clock;
};

namespace
{
    /** JUCE's web stream: the system's certificate checks, redirects left to the caller. */
    class JuceHttpsStream final : public HttpsStream
    {
    public:
        explicit JuceHttpsStream (const HttpsStreamRequest& request)
            : stream (makeUrl (request), request.method == "POST")
        {
            // No redirects are followed here, as fetchHttps must check each new address against
            // the allowed hosts first.
            stream.withExtraHeaders (request.headers).withConnectionTimeout (request.timeoutMs).withNumRedirectsToFollow (0);

            if (request.method != "GET" && request.method != "POST")
                stream.withCustomRequestCommand (request.method);
        }

        // Connected once a response head arrived. JUCE's curl stream reports a refused TLS
        // handshake as connected with an error set and no status; a body that broke off before
        // the first read has a status and an error, and hasFailed reports it.
        bool connect() override                             { stream.connect (nullptr); return stream.getStatusCode() > 0; }
        int getStatusCode() override                        { return stream.getStatusCode(); }
        juce::StringPairArray getResponseHeaders() override { return stream.getResponseHeaders(); }
        juce::int64 getContentLength() override             { return stream.getTotalLength(); }
        // A negative error result becomes 0, which ends the read loop; hasFailed() then tells an
        // error from a normal end.
        int read (char* destination, int maxBytes) override { return juce::jmax (0, stream.read (destination, maxBytes)); }
        bool isExhausted() override                         { return stream.isExhausted(); }
        bool hasFailed() override                           { return stream.isError(); }
        void cancel() override                              { stream.cancel(); }

    private:
        static juce::URL makeUrl (const HttpsStreamRequest& request)
        {
            // The address is sent as checked, without JUCE re-escaping its query.
            auto url = juce::URL::createWithoutParsing (request.url);
            return request.method == "POST" ? url.withPOSTData (request.body) : url;
        }

        juce::WebInputStream stream;
    };

    /** A stream that never connects. */
    class RefusedStream final : public HttpsStream
    {
    public:
        bool connect() override                             { return false; }
        int getStatusCode() override                        { return 0; }
        juce::StringPairArray getResponseHeaders() override { return {}; }
        juce::int64 getContentLength() override             { return -1; }
        int read (char*, int) override                      { return 0; }
        bool isExhausted() override                         { return true; }
        bool hasFailed() override                           { return true; }
        void cancel() override                              {}
    };

   #if ORVANE_TEST_SEAMS
    std::mutex seamLock;
    HttpsStreamOpener streamOpener;

    std::unique_ptr<HttpsStream> openStream (const HttpsStreamRequest& request)
    {
        // Copied under the lock but called outside it, so an opener may take its time or replace
        // itself without a deadlock.
        HttpsStreamOpener opener;
        {
            const std::lock_guard<std::mutex> guard (seamLock);
            opener = streamOpener;
        }

        if (opener)
            return opener (request);

        if (! isNetworkIsolatedForTesting())
        {
            juce::Logger::writeToLog ("[HTTPS] test build: the production stream refuses to connect outside a private network namespace");
            return std::make_unique<RefusedStream>();
        }

        return std::make_unique<JuceHttpsStream> (request);
    }
   #else
    std::unique_ptr<HttpsStream> openStream (const HttpsStreamRequest& request)
    {
        return std::make_unique<JuceHttpsStream> (request);
    }
   #endif

    bool isRedirect (int status) noexcept { return status >= 300 && status <= 399; }

    // Drops a partial body on every outcome but complete. Status, headers, address and byte count
    // stay for the caller, and bytes already given to a writer are not taken back.
    HttpsResponse& finish (HttpsResponse& response, HttpsOutcome outcome)
    {
        response.outcome = outcome;

        if (outcome != HttpsOutcome::complete)
            response.body.reset();

        return response;
    }

    /** Registers the exchange with the caller's cancellation for its whole run. */
    struct CancellationLink
    {
        CancellationLink (HttpsCancellation* c, HttpsExchange& e) : cancellation (c), exchange (e)
        {
            // When cancellation came before the fetch, the exchange is aborted here and fetchHttps
            // finds out when it attaches its first stream.
            if (cancellation != nullptr && ! cancellation->attach (exchange))
                exchange.abort();
        }

        // Declared after the exchange in fetchHttps, so this runs first and the cancellation never
        // keeps a pointer to a destroyed exchange.
        ~CancellationLink()
        {
            if (cancellation != nullptr)
                cancellation->detach (exchange);
        }

        HttpsCancellation* cancellation;
        HttpsExchange& exchange;
    };
} // namespace

//==============================================================================
juce::String HttpsResponse::getHeader (const juce::String& name) const
{
    // The first match wins, ignoring case and surrounding spaces. A missing header and an empty
    // one both give an empty text.
    const auto& keys = headers.getAllKeys();

    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].trim().equalsIgnoreCase (name))
            return headers.getAllValues()[i].trim();

    return {};
}

//==============================================================================
HttpsCancellation::HttpsCancellation (juce::Thread& workerToFollow)
    : worker (&workerToFollow)
{
    // The worker must outlive this object, whose destructor removes the listener again.
    worker->addListener (this);
}

HttpsCancellation::~HttpsCancellation()
{
    if (worker != nullptr)
        worker->removeListener (this);
}

void HttpsCancellation::cancel()
{
    // Holding the lock makes detach() wait, so no exchange in the list can be destroyed while it
    // is being aborted. This lock is taken before the exchange's own; the reverse order could
    // deadlock.
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    for (auto* exchange : exchanges)
        exchange->abort();
}

bool HttpsCancellation::attach (HttpsExchange& exchange)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Stored even when already cancelled, so every attach needs its detach whatever it returned.
    exchanges.push_back (&exchange);
    return ! cancelled;
}

void HttpsCancellation::detach (HttpsExchange& exchange)
{
    const std::lock_guard<std::mutex> guard (lock);
    exchanges.erase (std::remove (exchanges.begin(), exchanges.end(), &exchange), exchanges.end());
}

//==============================================================================
HttpsResponse fetchHttps (const HttpsRequest& request, HttpsCancellation* cancellation)
{
    HttpsResponse response;
    // One exchange covers all redirects: of a total of 60000 ms, a first hop of 20000 leaves 40000
    // for the rest.
    HttpsExchange exchange (request.timeoutMs, request.totalTimeoutMs);
    const CancellationLink link (cancellation, exchange);

    const auto endedEarly = [&]
    {
        // A time-out takes precedence when the caller cancelled as well.
        return exchange.hasTimedOut() ? HttpsOutcome::timedOut : HttpsOutcome::cancelled;
    };

    const bool isGet = request.method == "GET";
    auto url = request.url;

    for (;;)
    {
        response.url = url;

        if (! checkSecureUrl (url, request.allowedHosts).has_value())
            return finish (response, HttpsOutcome::refusedUrl);

        HttpsStreamRequest wire;
        wire.url = url;
        wire.method = request.method;
        wire.headers = request.headers;
        if (! request.body.isEmpty())   // JUCE's copy of an empty block hands memcpy a null pointer
            wire.body = request.body;

        // The connect limit can only shorten the general one: with timeoutMs 30000, a connect
        // limit of 5000 gives 5000, while 40000 or 0 gives 30000.
        wire.timeoutMs = request.connectTimeoutMs > 0 ? juce::jmin (request.connectTimeoutMs, request.timeoutMs) : request.timeoutMs;

        const auto stream = openStream (wire);

        // Once the stream is published an abort either reaches it or is seen here.
        if (stream == nullptr || ! exchange.attach (stream.get()))
        {
            // Needed by hand because the guard below does not exist yet and attach() keeps the
            // pointer even when it returns false.
            exchange.detach();
            return finish (response, stream == nullptr ? HttpsOutcome::connectionFailed : endedEarly());
        }

        // Declared after the stream and so destroyed before it, on every return and on the
        // continue of a redirect.
        struct Detach
        {
            HttpsExchange& e;
            ~Detach() { e.detach(); }
        } const detachOnExit { exchange };

        const bool connected = stream->connect();

        // Tested before connected, since an aborted connect also fails and would be reported as
        // connectionFailed.
        if (exchange.isAborted())
            return finish (response, endedEarly());

        if (! connected)
            return finish (response, HttpsOutcome::connectionFailed);

        exchange.noteProgress();
        response.status = stream->getStatusCode();
        response.headers = stream->getResponseHeaders();

        if (isRedirect (response.status))
        {
            // Only a GET is repeated at another address; other methods end here with the
            // redirect's status and headers.
            if (! isGet)
                return finish (response, HttpsOutcome::redirectRefused);

            // With maxRedirects 2, two redirects are followed and the third ends the fetch; with 0
            // the first one does.
            if (response.redirectsFollowed >= request.maxRedirects)
                return finish (response, HttpsOutcome::tooManyRedirects);

            // A Location lost with the stream's first header reads as missing: refused.
            const auto location = response.getHeader ("Location");

            // The loop would check the address again, but refusing it here reports redirectRefused
            // and leaves response.url at the address that sent the redirect.
            if (! checkSecureUrl (location, request.allowedHosts).has_value())
                return finish (response, HttpsOutcome::redirectRefused);

            url = location;
            ++response.redirectsFollowed;
            continue;
        }

        // A failure status still counts as complete, so callers must look at status too. The body
        // stays unread and the writer is not begun.
        if (! request.readBodyOfFailures && (response.status < 200 || response.status > 299))
            return finish (response, HttpsOutcome::complete);

        const auto declaredLength = stream->getContentLength();

        // Refuses a declared excess before the writer starts; a negative, unknown length passes
        // and is left to the count in the loop.
        if (declaredLength > request.maxBodyBytes)
            return finish (response, HttpsOutcome::tooLarge);

        auto* writer = request.bodyWriter;

        // Reached only after the last redirect, so the writer is begun at most once per fetch.
        if (writer != nullptr && ! writer->begin (response.status, response.headers, declaredLength))
            return finish (response, HttpsOutcome::writeFailed);

        constexpr int chunkBytes = 32768;
        juce::HeapBlock<char> chunk (chunkBytes);

        while (! stream->isExhausted())
        {
            const auto numRead = stream->read (chunk.get(), chunkBytes);

            // No data before the stream is exhausted may mean an abort or an error; the checks
            // after the loop tell which.
            if (numRead <= 0)
                break;

            // Counted before storing, so nothing beyond the limit is kept: with a limit of 100000
            // and 98304 bytes received, a chunk of 2000 ends the fetch unstored.
            if (response.bodyBytes + numRead > request.maxBodyBytes)
                return finish (response, HttpsOutcome::tooLarge);

            response.bodyBytes += numRead;

            if (writer == nullptr)
                response.body.append (chunk.get(), (size_t) numRead);
            else if (! writer->write (chunk.get(), numRead))
                return finish (response, HttpsOutcome::writeFailed);

            // Noted after the writer returns, so time spent writing counts towards the silence
            // limit.
            exchange.noteProgress();
        }

        // Comes before the transfer check, because a cancelled stream can look like a broken or
        // short one.
        if (exchange.isAborted())
            return finish (response, endedEarly());

        // The length comparison catches a connection that closed early without an error, such as
        // 600 bytes of a declared 1000.
        if (stream->hasFailed() || (declaredLength >= 0 && response.bodyBytes != declaredLength))
            return finish (response, HttpsOutcome::transferFailed);

        return finish (response, HttpsOutcome::complete);
    }
}

juce::String getUtf8Body (const juce::MemoryBlock& body, bool& isText)
{
    // Malformed bytes give an empty string, so isText is what tells them from a body that is
    // really empty. A byte-order mark stays in the text.
    auto text = text::readUtf8 (body, text::ByteOrderMark::kept);
    isText = text.has_value();
    return text.value_or (juce::String());
}

//==============================================================================
#if ORVANE_TEST_SEAMS
void setHttpsStreamOpenerForTesting (HttpsStreamOpener opener)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    streamOpener = std::move (opener);
}

bool isNetworkIsolatedForTesting()
{
    auto* interfaces = ::if_nameindex();

    // When the interfaces cannot be listed, the answer is no and openStream refuses the real
    // connection.
    if (interfaces == nullptr)
        return false;

    bool onlyLoopback = true;

    // The list ends at the entry with index 0. One interface other than "lo" is enough to make the
    // result false.
    for (auto* i = interfaces; i->if_index != 0; ++i)
        onlyLoopback = onlyLoopback && std::strcmp (i->if_name, "lo") == 0;

    ::if_freenameindex (interfaces);
    return onlyLoopback;
}
#endif

} // namespace orvane::platform
