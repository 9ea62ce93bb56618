#pragma once

#include "SecureUrlPolicy.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/*  The one HTTPS transport of the product's online clients.

    fetchHttps makes one exchange: every address (the first and each redirect target) passes
    checkSecureUrl for the request's hosts before anything is sent; certificates are always
    verified against the system's trust store; redirects are never followed by the stream
    itself: a GET follows at most maxRedirects by hand, a POST none; the body is capped by
    its Content-Length before reading and by its running count while reading (chunked bodies
    too); a body that ends short of its Content-Length or breaks off is a failed transfer;
    an exchange ends when nothing arrives for timeoutMs and after totalTimeoutMs in all; and
    any thread can cancel it through an HttpsCancellation. A request may hand its body to an
    HttpsBodyWriter as it arrives (a download to a file) instead of collecting it in memory;
    the same caps and failures apply. Nothing here writes a log line:
    requests carry tokens, and what to report is the caller's.

    Runs on the caller's thread (a worker, never the message or audio thread) and blocks.
*/
namespace orvane::platform
{

/** One request on the wire, as a stream opener receives it. */
struct HttpsStreamRequest
{
    juce::String url;           // passed checkSecureUrl
    juce::String method;        // "GET" or "POST"
    juce::String headers;       // extra header lines, each ending in CR LF
    juce::MemoryBlock body;     // the POST body
    int timeoutMs = 0;          // connection and stall limit
};

/** The stream of one request. The production stream is JUCE's web stream over the system's
    libcurl, told to follow no redirects.
*/
class HttpsStream
{
public:
    virtual ~HttpsStream() = default;

    /** Sends the request and waits for the response head; false when no response came. */
    virtual bool connect() = 0;

    virtual int getStatusCode() = 0;

    /** The response headers. JUCE 7's stream loses the first header after the status line,
        so a missing header must never widen what a client accepts.
    */
    virtual juce::StringPairArray getResponseHeaders() = 0;

    /** The body's declared length, -1 when none was declared. */
    virtual juce::int64 getContentLength() = 0;

    /** Up to maxBytes of the body; 0 at its end or on failure. */
    virtual int read (char* destination, int maxBytes) = 0;

    virtual bool isExhausted() = 0;

    /** True when the exchange broke off: reset, cut short, refused by TLS or cancelled. */
    virtual bool hasFailed() = 0;

    /** Any thread: aborts a connect or read in progress and any later one. */
    virtual void cancel() = 0;
};

//==============================================================================
/** Takes the body of a response as it arrives, in place of HttpsResponse::body. */
class HttpsBodyWriter
{
public:
    virtual ~HttpsBodyWriter() = default;

    /** The head of the response whose body follows (a redirect's body is never read):
        its status, headers and declared length (-1 when none). False refuses the body, and
        the exchange ends as writeFailed.
    */
    virtual bool begin (int status, const juce::StringPairArray& headers, juce::int64 declaredLength) = 0;

    /** The next piece of the body, within the request's cap; false ends the exchange as
        writeFailed.
    */
    virtual bool write (const char* data, int numBytes) = 0;
};

//==============================================================================
struct HttpsRequest
{
    juce::String url;
    juce::StringArray allowedHosts;     // lower case; see getFirstPartyHosts
    juce::String method { "GET" };      // "GET" or "POST"
    juce::String headers;               // extra header lines, each ending in CR LF
    juce::MemoryBlock body;             // POST only
    juce::int64 maxBodyBytes = 2097152;
    int maxRedirects = 0;               // GET only
    int timeoutMs = 10000;              // connecting, and any silence while reading
    int connectTimeoutMs = 0;           // > 0: a shorter limit for connecting alone
    int totalTimeoutMs = 120000;
    bool readBodyOfFailures = true;     // false: a status outside 2xx ends the exchange unread
    HttpsBodyWriter* bodyWriter = nullptr; // not null: the body goes there as it arrives
};

enum class HttpsOutcome
{
    complete,           // a whole response of any non-redirect status
    refusedUrl,         // the request's address failed the address rule; nothing was sent
    connectionFailed,   // no response: unreachable, TLS refused, or no head within the time-out
    redirectRefused,    // a redirect that may not be followed (target, method); status kept
    tooManyRedirects,   // more redirects than allowed; status kept
    tooLarge,           // declared or delivered body above the cap
    transferFailed,     // the body broke off or ended short of its declared length
    timedOut,           // silence longer than timeoutMs, or the whole longer than totalTimeoutMs
    cancelled,
    writeFailed         // the request's body writer refused the body or a piece of it
};

struct HttpsResponse
{
    HttpsOutcome outcome = HttpsOutcome::connectionFailed;
    int status = 0;                     // of the last response head; 0 when none came
    juce::StringPairArray headers;      // of the last response head
    juce::MemoryBlock body;             // whole only when outcome is complete; empty with a body writer
    juce::int64 bodyBytes = 0;          // of the body read so far
    juce::String url;                   // of the last request
    int redirectsFollowed = 0;

    bool isComplete() const noexcept    { return outcome == HttpsOutcome::complete; }
    bool isSuccess() const noexcept     { return isComplete() && status >= 200 && status <= 299; }

    /** A header's trimmed value, its name matched without regard to case; empty when absent. */
    juce::String getHeader (const juce::String& name) const;
};

class HttpsExchange;

/** Cancels the exchanges that use it, from any thread: the one in progress and every later
    one. Made with a thread, the thread's exit request (signalThreadShouldExit) cancels too, so
    a worker stopped by its owner leaves its network wait at once.
*/
class HttpsCancellation final : private juce::Thread::Listener
{
public:
    HttpsCancellation() = default;
    explicit HttpsCancellation (juce::Thread& workerToFollow);
    ~HttpsCancellation() override;

    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

    /** The transport's: an exchange in progress, aborted by cancel(). False when it is
        cancelled already (the exchange then ends at once).
    */
    bool attach (HttpsExchange& exchange);
    void detach (HttpsExchange& exchange);

private:
    void exitSignalSent() override { cancel(); }

    juce::Thread* worker = nullptr;
    std::atomic<bool> cancelled { false };
    std::mutex lock;
    std::vector<HttpsExchange*> exchanges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HttpsCancellation)
};

/** One exchange; see the note at the top. cancellation may be null. */
HttpsResponse fetchHttps (const HttpsRequest& request, HttpsCancellation* cancellation = nullptr);

/** The body as text when it is valid UTF-8 without NUL bytes; empty otherwise. */
juce::String getUtf8Body (const juce::MemoryBlock& body, bool& isText);

#if ORVANE_TEST_SEAMS
/** Opens the stream of one request in place of the network; an empty function restores the
    production stream. Tests only: in test builds the production stream refuses to connect
    unless the process runs in a private network namespace with no interface but loopback,
    so a test that forgets the loopback opener fails instead of reaching the internet.
*/
using HttpsStreamOpener = std::function<std::unique_ptr<HttpsStream> (const HttpsStreamRequest&)>;
void setHttpsStreamOpenerForTesting (HttpsStreamOpener opener);

/** Whether this process can reach no network but loopback (test builds' guard). */
bool isNetworkIsolatedForTesting();
#endif

} // namespace orvane::platform
