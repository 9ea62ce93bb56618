/*
 * Drives fetchHttps against a loopback HTTPS server and checks the outcome, the status, the bytes
 * received and how many requests went out. A test registers a Response for a path with
 * server.respond and then fetches that path; the fixture's ScopedHttpsOpener leads the transport's
 * streams to the server, so the URLs can keep a first-party host name. A response marked
 * holdUntilReleased is kept back until server.release(). The last two tests use no server: one
 * meets the production stream, the other checks how a body becomes text.
 */
#include "Platform/HttpsTransport.h"
#include "LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace orvane::platform;
using namespace orvane::test;

/*  The transport against the loopback server, through the opener seam. */
namespace
{
using Response = LoopbackHttpsServer::Response;

const std::string site = "https://fernquartz.com";

// The server adds the Content-Length itself unless sendContentLength is turned off, so a plain
// body() counts as one of declared length.
Response body (std::string text)
{
    return { 200, { { "Content-Type", "application/json" } }, std::move (text) };
}

Response redirectTo (const std::string& location, int status = 302)
{
    return { status, { { "Location", location } }, {} };
}

class HttpsTransport : public ::testing::Test
{
protected:
    // A valid request that the tests then alter one field at a time, so a refusal can be put down
    // to that field.
    HttpsRequest request (const std::string& path) const
    {
        HttpsRequest r;
        r.url = site + path;
        r.allowedHosts = getFirstPartyHosts ("fernquartz.com");
        r.headers = "Accept: application/json\r\n";
        return r;
    }

    // The defaults are a cap of 2 MiB (2 * 1024 * 1024 = 2097152 bytes) and a silence time-out of
    // ten seconds, both far from what an ordinary case reaches.
    HttpsResponse get (const std::string& path, juce::int64 cap = 2097152, int timeoutMs = 10000)
    {
        auto r = request (path);
        r.maxBodyBytes = cap;
        r.timeoutMs = timeoutMs;
        return fetchHttps (r);
    }

    static double elapsedMs (double startMs) { return juce::Time::getMillisecondCounterHiRes() - startMs; }

    LoopbackHttpsServer server;
    // Declared after the server, so it is destroyed first: the transport stops being led to the
    // server before the server goes away.
    ScopedHttpsOpener opener { server.makeOpener() };
};

std::string text (const juce::MemoryBlock& block)
{
    return block.toString().toStdString();
}
} // namespace

//==============================================================================
TEST_F (HttpsTransport, BodiesAreCappedByTheirDeclaredLengthByTheirCountAndInChunks)
{
    const std::string atCap (1000, 'x'), overCap (1001, 'x');

    // With neither a length nor chunks the body ends where the connection does, so the transport
    // can find the excess only by counting.
    auto undeclared = [] (std::string s) { Response r { 200, {}, std::move (s) }; r.sendContentLength = false; return r; };
    // In chunks of 100 a body of 1001 bytes passes the cap of 1000 with its eleventh chunk, which
    // holds one byte. With a chunk size of 5000 the whole body is a single chunk, already larger
    // than the cap.
    auto chunked = [] (std::string s, size_t chunk) { Response r { 200, {}, std::move (s) }; r.chunked = true; r.chunkBytes = chunk; return r; };

    struct Case
    {
        const char* what;
        Response response;
        HttpsOutcome outcome;
    };

    // The cap is inclusive: 1000 bytes pass and 1001 do not. The response that declares 5000000
    // bytes but sends one must end as tooLarge, not as a broken transfer, so the declared length
    // has to be judged before the body is read.
    const Case cases[] = {
        { "declared, at the cap", body (atCap), HttpsOutcome::complete },
        { "declared, one over", body (overCap), HttpsOutcome::tooLarge },
        { "declared far over, sent short", { 200, { { "Content-Length", "5000000" } }, "x" }, HttpsOutcome::tooLarge },
        { "counted, at the cap", undeclared (atCap), HttpsOutcome::complete },
        { "counted, one over", undeclared (overCap), HttpsOutcome::tooLarge },
        { "chunked, at the cap", chunked (atCap, 100), HttpsOutcome::complete },
        { "chunked, one over", chunked (overCap, 100), HttpsOutcome::tooLarge },
        { "chunked, one chunk over", chunked (overCap, 5000), HttpsOutcome::tooLarge },
    };

    for (const auto& c : cases)
    {
        server.respond ("/capped", c.response);
        const auto response = get ("/capped", 1000);

        EXPECT_EQ (response.outcome, c.outcome) << c.what;
        EXPECT_EQ (response.status, 200) << c.what;
        // A body over the cap is dropped whole, not cut to the cap, while the status is still
        // reported.
        EXPECT_EQ (response.body.getSize(), c.outcome == HttpsOutcome::complete ? 1000u : 0u) << c.what;
    }
}

TEST_F (HttpsTransport, ABodyWriterTakesTheBodyInPiecesUnderTheSameCapAndCanRefuseIt)
{
    // Records what the transport hands over and can refuse at either point: begin() returning
    // false turns down the head, write() returning false stops the body.
    struct Collector final : HttpsBodyWriter
    {
        bool begin (int s, const juce::StringPairArray&, juce::int64 length) override
        {
            status = s;
            declared = length;
            return acceptHead;
        }

        bool write (const char* data, int size) override
        {
            ++pieces;
            received.append (data, (size_t) size);
            // The piece is kept before the answer is given. With refuseAfterBytes at 1, the first
            // piece of any size already makes this false.
            return (juce::int64) received.size() < refuseAfterBytes;
        }

        bool acceptHead = true;
        juce::int64 refuseAfterBytes = std::numeric_limits<juce::int64>::max();
        int status = 0, pieces = 0;
        // Starts at -2 because -1 is what begin() receives for a body without a declared length;
        // -2 left over would mean begin() was never called.
        juce::int64 declared = -2;
        std::string received;
    };

    // Bigger than one read, chunked and not, within and past the cap.
    const std::string large (100000, 'z');
    Response chunkedLarge { 200, {}, large };
    chunkedLarge.chunked = true;

    struct Case
    {
        const char* what;
        Response response;
        juce::int64 cap;
        bool acceptHead;
        juce::int64 refuseAfterBytes;
        HttpsOutcome outcome;
        juce::int64 declared;
    };

    // The cap of 99999 is one byte short of the body. In the "head refused" case the status and
    // length are still recorded, since begin() stores them before it refuses.
    const Case cases[] = {
        { "declared", body (large), 100000, true, std::numeric_limits<juce::int64>::max(), HttpsOutcome::complete, 100000 },
        { "chunked", chunkedLarge, 100000, true, std::numeric_limits<juce::int64>::max(), HttpsOutcome::complete, -1 },
        { "chunked past the cap", chunkedLarge, 99999, true, std::numeric_limits<juce::int64>::max(), HttpsOutcome::tooLarge, -1 },
        { "head refused", body (large), 100000, false, std::numeric_limits<juce::int64>::max(), HttpsOutcome::writeFailed, 100000 },
        { "a piece refused", body (large), 100000, true, 1, HttpsOutcome::writeFailed, 100000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        server.respond ("/file", c.response);
        Collector collector;
        collector.acceptHead = c.acceptHead;
        collector.refuseAfterBytes = c.refuseAfterBytes;

        auto r = request ("/file");
        r.maxBodyBytes = c.cap;
        r.bodyWriter = &collector;
        const auto response = fetchHttps (r);

        EXPECT_EQ (response.outcome, c.outcome);
        EXPECT_EQ (collector.status, 200);
        EXPECT_EQ (collector.declared, c.declared);
        EXPECT_TRUE (response.body.isEmpty()) << "nothing is kept in memory";

        // Only a completed transfer has a fixed amount received. More than one piece shows that
        // the body was streamed and not collected first, and bodyBytes counts it although
        // response.body stays empty.
        if (c.outcome == HttpsOutcome::complete)
        {
            EXPECT_EQ (collector.received, large);
            EXPECT_EQ (response.bodyBytes, 100000);
            EXPECT_GT (collector.pieces, 1);
        }
    }

    // A redirect's body never reaches the writer; the followed response's does.
    server.respond ("/moved", { 302, { { "Location", site + "/file" } }, "redirect body" });
    server.respond ("/file", body ("final"));
    Collector collector;
    auto r = request ("/moved");
    r.maxRedirects = 1;
    r.bodyWriter = &collector;
    EXPECT_EQ (fetchHttps (r).outcome, HttpsOutcome::complete);
    EXPECT_EQ (collector.received, "final");
}

TEST_F (HttpsTransport, ABodyThatBreaksOffIsAFailedTransfer)
{
    const std::string full (4000, 'y');

    // Builds a response that loses its connection after the given number of body bytes. Without a
    // length or chunks, only the TLS closing message tells a finished body from a dropped one, so
    // sending all 4000 bytes and then dropping is still a failure.
    auto cut = [&] (bool declared, bool chunked, long after)
    {
        Response r { 200, {}, full };
        r.sendContentLength = declared;
        r.chunked = chunked;
        r.dropAfterBytes = after;
        return r;
    };

    struct Case
    {
        const char* what;
        Response response;
    };

    // One missing byte is enough: 4001 are declared and 4000 sent.
    const Case cases[] = {
        { "declared length, cut in the middle", cut (true, false, 1500) },
        { "declared length, cut before the body", cut (true, false, 0) },
        { "declared longer than sent", { 200, { { "Content-Length", "4001" } }, full } },
        { "no length, cut without closing TLS", cut (false, false, 1500) },
        { "no length, all sent but TLS not closed", cut (false, false, (long) full.size()) },
        { "chunked, cut in the middle", cut (false, true, 1500) },
    };

    for (const auto& c : cases)
    {
        server.respond ("/cut", c.response);
        const auto response = get ("/cut");

        EXPECT_EQ (response.outcome, HttpsOutcome::transferFailed) << c.what;
        // The bytes that did arrive are discarded, so a caller cannot mistake a partial body for a
        // short one.
        EXPECT_EQ (response.body.getSize(), 0u) << c.what;
    }

    // The same body, closed properly without a length, is whole.
    Response closed { 200, {}, full };
    closed.sendContentLength = false;
    server.respond ("/cut", closed);
    const auto whole = get ("/cut");
    EXPECT_EQ (whole.outcome, HttpsOutcome::complete);
    EXPECT_EQ (text (whole.body), full);
}

TEST_F (HttpsTransport, SilenceEndsAtTheTimeOutAndTheWholeExchangeAtItsLimit)
{
    Response stalled = body (std::string (3000, 's'));
    // The first 1000 of 3000 bytes arrive and then nothing more, so the silence falls inside the
    // body and not before the head.
    stalled.stallAfterBytes = 1000;
    server.respond ("/stall", stalled);

    auto start = juce::Time::getMillisecondCounterHiRes();
    const auto stall = get ("/stall", 2097152, 500);
    EXPECT_EQ (stall.outcome, HttpsOutcome::timedOut);
    // The lower bound is 50 ms under the time-out, to leave room for timer rounding; it shows that
    // the call did wait and did not fail early.
    EXPECT_GE (elapsedMs (start), 450.0);
    EXPECT_LT (elapsedMs (start), 500.0 + promptLimitMs) << "the exchange ends at the silence time-out, not at its whole limit";

    // A head that never comes.
    server.respond ("/held", [] { auto r = body ("{}"); r.holdUntilReleased = true; return r; }());
    start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (get ("/held", 2097152, 500).outcome, HttpsOutcome::timedOut);
    EXPECT_LT (elapsedMs (start), 500.0 + promptLimitMs);

    // A trickle never silent for long still ends when the whole exchange is over its limit (the
    // whole body would take 10 s).
    Response trickle = body (std::string (4000, 't'));
    // 4000 bytes at 20 every 50 ms make 200 pieces, hence the 10 s. The gaps of 50 ms stay well
    // below the silence time-out of 400 ms, so only totalTimeoutMs can end this exchange.
    trickle.trickleBytes = 20;
    trickle.trickleIntervalMs = 50;
    server.respond ("/trickle", trickle);

    auto slow = request ("/trickle");
    slow.timeoutMs = 400;
    slow.totalTimeoutMs = 800;
    start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (fetchHttps (slow).outcome, HttpsOutcome::timedOut);
    EXPECT_GE (elapsedMs (start), 750.0);
    EXPECT_LT (elapsedMs (start), 800.0 + promptLimitMs);

    // One that finishes in time is whole.
    trickle.body = std::string (200, 't');
    // 200 bytes take ten pieces, about half a second. That is longer than the 400 ms of timeoutMs,
    // so completing also shows that arriving data restarts the silence time-out.
    server.respond ("/trickle", trickle);
    slow.totalTimeoutMs = 5000;
    const auto finished = fetchHttps (slow);
    EXPECT_EQ (finished.outcome, HttpsOutcome::complete);
    EXPECT_EQ (finished.body.getSize(), 200u);
    // Lets go of the /held response, which the server is still keeping back although its client
    // has given up.
    server.release();
}

TEST_F (HttpsTransport, CancelFromAnotherThreadOrTheWorkersExitRequestEndsTheExchangeAtOnce)
{
    server.respond ("/held", [] { auto r = body ("{}"); r.holdUntilReleased = true; return r; }());

    {
        HttpsCancellation cancellation;
        HttpsResponse response;
        auto held = request ("/held");
        held.timeoutMs = 60000; // far beyond the cancel's own limit: only the cancel ends it
        // The worker writes response without a lock, so it may be read only after join().
        std::thread worker ([&] { response = fetchHttps (held, &cancellation); });
        // Waits until the request has reached the server, so the cancel hits an exchange under way
        // and not one still to start.
        ASSERT_TRUE (server.waitForRequests (1));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        cancellation.cancel();
        worker.join();
        EXPECT_LT (elapsedMs (start), promptLimitMs);
        EXPECT_EQ (response.outcome, HttpsOutcome::cancelled);

        // A cancelled cancellation ends every later exchange before it sends anything.
        EXPECT_EQ (fetchHttps (request ("/held"), &cancellation).outcome, HttpsOutcome::cancelled);
        // Still the one request from before: the second fetch ended without reaching the server.
        EXPECT_EQ (server.getRequests().size(), 1u);
    }

    // A body stalled half way, through a worker's exit request.
    Response stalled = body (std::string (3000, 's'));
    stalled.stallAfterBytes = 1000;
    server.respond ("/stall", stalled);

    // Its cancellation is tied to the thread itself, so signalThreadShouldExit() is enough to end
    // fetchHttps and nobody calls cancel(). Read response only once the thread has ended.
    struct Worker final : juce::Thread
    {
        explicit Worker (HttpsRequest r) : juce::Thread ("HttpsTransportTest"), request (std::move (r)) {}
        void run() override { response = fetchHttps (request, &cancellation); }

        HttpsRequest request;
        HttpsCancellation cancellation { *this };
        HttpsResponse response;
    };

    auto stalling = request ("/stall");
    stalling.timeoutMs = 60000;
    Worker worker (stalling);
    worker.startThread();
    // The count runs over the whole test: the first request was /held, the second is this one.
    ASSERT_TRUE (server.waitForRequests (2));
    // A request that has arrived does not mean its answer has. The pause gives the first 1000
    // bytes time to come through, so that the exit request finds the transport waiting inside the
    // body.
    juce::Thread::sleep (100);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    worker.signalThreadShouldExit();
    ASSERT_TRUE (worker.waitForThreadToExit ((int) promptLimitMs));
    EXPECT_LT (elapsedMs (start), promptLimitMs);
    EXPECT_EQ (worker.response.outcome, HttpsOutcome::cancelled);
    server.release();
}

TEST_F (HttpsTransport, GetsFollowRedirectsByHandWithinTheLimitAndThePolicy)
{
    // The chain runs /a, /b, /c, /d, and /e puts one more hop in front. On the way it passes
    // through the www host and an explicit port 443, both of which the policy must accept.
    server.respond ("/a", redirectTo (site + "/b", 301));
    server.respond ("/b", redirectTo ("https://www.fernquartz.com:443/c", 307));
    server.respond ("/c", redirectTo (site + "/d?x=1", 308));
    server.respond ("/d?x=1", body ("done"));
    server.respond ("/e", redirectTo (site + "/a"));

    auto followed = request ("/a");
    followed.maxRedirects = 3;
    const auto three = fetchHttps (followed);
    EXPECT_EQ (three.outcome, HttpsOutcome::complete);
    EXPECT_EQ (three.redirectsFollowed, 3);
    EXPECT_EQ (three.url, juce::String (site + "/d?x=1"));
    EXPECT_EQ (text (three.body), "done");

    auto four = request ("/e");
    four.maxRedirects = 3;
    const auto tooMany = fetchHttps (four);
    EXPECT_EQ (tooMany.outcome, HttpsOutcome::tooManyRedirects);
    // From /e the three allowed hops lead to /a, /b and /c. The 308 sent by /c would be the
    // fourth, so it is not followed and its status is the one reported.
    EXPECT_EQ (tooMany.status, 308);

    struct Case
    {
        const char* what;
        Response response;
    };

    Response locationFirst = redirectTo (site + "/d?x=1");
    locationFirst.leadWithServerHeader = false;     // the stream loses it: nothing to follow

    const Case cases[] = {
        { "to http", redirectTo ("http://fernquartz.com/d?x=1") },
        { "to another host", redirectTo ("https://cdn.example.net/d") },
        { "relative", redirectTo ("/d?x=1") },
        { "to another port", redirectTo ("https://fernquartz.com:8443/d") },
        { "with user information", redirectTo ("https://fernquartz.com@evil.example/d") },
        { "no Location", { 302, {}, {} } },
        { "Location lost as the first header", locationFirst },
    };

    for (const auto& c : cases)
    {
        server.respond ("/r", c.response);
        // Taken afresh for each case, as the server's list keeps growing. One more request means
        // that /r was asked for and its target was not.
        const auto before = server.getRequests().size();
        auto r = request ("/r");
        r.maxRedirects = 3;
        const auto refused = fetchHttps (r);

        EXPECT_EQ (refused.outcome, HttpsOutcome::redirectRefused) << c.what;
        EXPECT_EQ (refused.status, 302) << c.what;
        EXPECT_EQ (server.getRequests().size(), before + 1) << c.what;
    }

    // A POST follows nothing.
    auto post = request ("/a");
    post.method = "POST";
    // Redirects are allowed here, so it is the method and not the limit that causes the refusal.
    post.maxRedirects = 3;
    const auto before = server.getRequests().size();
    EXPECT_EQ (fetchHttps (post).outcome, HttpsOutcome::redirectRefused);
    EXPECT_EQ (server.getRequests().size(), before + 1);
}

TEST_F (HttpsTransport, AnAddressOutsideThePolicySendsNothing)
{
    // One address each for a wrong scheme, host and port, a host hidden behind user information,
    // and no address at all. The rest of the request stays valid, and status 0 says that no
    // response was received.
    for (const auto* url : { "http://fernquartz.com/a", "https://evil.example/a", "https://fernquartz.com:8443/a",
                             "https://fernquartz.com@evil.example/", "" })
    {
        auto r = request ("/a");
        r.url = url;
        const auto response = fetchHttps (r);
        EXPECT_EQ (response.outcome, HttpsOutcome::refusedUrl) << url;
        EXPECT_EQ (response.status, 0) << url;
    }

    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (HttpsTransport, RequestsArriveWithTheirHeadersAndBodiesAndFailuresKeepTheirStatus)
{
    // A multipart body and a gzip body, captured as sent.
    const std::string multipart = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n";
    juce::MemoryBlock gzip;
    {
        // The inner scope matters: the compressor writes the end of the gzip data when it is
        // destroyed, so the block is complete only after the brace.
        juce::MemoryOutputStream out (gzip, false);
        juce::GZIPCompressorOutputStream zip (out, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.writeText ("{\"event\": 1}\n", false, false, nullptr);
    }

    server.respond ("/upload", { 201, { { "Content-Type", "application/json" } }, R"({"ok": true})" });

    auto post = request ("/upload");
    post.method = "POST";
    post.headers = "Content-Type: multipart/form-data; boundary=b\r\nUser-Agent: Orvane/2.3.0 (test)\r\n";
    post.body.append (multipart.data(), multipart.size());
    const auto sent = fetchHttps (post);
    EXPECT_EQ (sent.outcome, HttpsOutcome::complete);
    EXPECT_EQ (sent.status, 201);
    // Sent as Content-Type and asked for in lower case: header names are matched without regard to
    // case.
    EXPECT_EQ (sent.getHeader ("content-type"), "application/json");

    // The same request is used again. Its headers and body are replaced as a whole, while the
    // address and the POST method carry over.
    post.headers = "Content-Type: application/x-ndjson\r\nContent-Encoding: gzip\r\n";
    post.body = gzip;
    EXPECT_TRUE (fetchHttps (post).isSuccess());

    const auto requests = server.getCapturedRequests();
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].line, "POST /upload HTTP/1.1");
    EXPECT_EQ (requests[0].header ("User-Agent"), "Orvane/2.3.0 (test)");
    EXPECT_EQ (requests[0].header ("Host"), "fernquartz.com");
    EXPECT_EQ (requests[0].body, multipart);

    // Reads the captured bytes in place without copying them, so requests must outlive the stream.
    // The decompressor is likewise told not to delete its source, which lives on the stack.
    juce::MemoryInputStream compressed (requests[1].body.data(), requests[1].body.size(), false);
    juce::GZIPDecompressorInputStream unzip (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    EXPECT_EQ (unzip.readEntireStreamAsString(), "{\"event\": 1}\n");

    // Refusals are whole responses with their status and, unless asked otherwise, their body.
    server.respond ("/busy", { 429, { { "Retry-After", "30" } }, R"({"code": "rate_limited"})" });
    const auto busy = get ("/busy");
    // The outcome speaks of the transfer and isSuccess() of the answer: a 429 that arrived whole
    // is complete but no success.
    EXPECT_EQ (busy.outcome, HttpsOutcome::complete);
    EXPECT_FALSE (busy.isSuccess());
    EXPECT_EQ (busy.status, 429);
    EXPECT_EQ (busy.getHeader ("Retry-After"), "30");
    EXPECT_EQ (text (busy.body), R"({"code": "rate_limited"})");

    auto unread = request ("/busy");
    unread.readBodyOfFailures = false;
    EXPECT_EQ (fetchHttps (unread).body.getSize(), 0u);

    // Nothing listening.
    const ScopedHttpsOpener closed ([this] (const HttpsStreamRequest& r) { return server.openUnreachable (r); });
    // The opener above replaces the fixture's until the end of the test, so even a path that was
    // answered a moment ago can no longer be reached.
    const auto unreachable = get ("/busy");
    EXPECT_EQ (unreachable.outcome, HttpsOutcome::connectionFailed);
    EXPECT_EQ (unreachable.status, 0);
}

TEST_F (HttpsTransport, SeveralExchangesRunAtOnce)
{
    server.respond ("/one", [] { auto r = body ("1"); r.holdUntilReleased = true; return r; }());
    server.respond ("/two", [] { auto r = body ("2"); r.holdUntilReleased = true; return r; }());

    HttpsResponse one, two;
    std::thread first ([&] { one = get ("/one"); });
    std::thread second ([&] { two = get ("/two"); });
    // Both responses are held, so the second request can arrive only if the transport does not
    // wait for the first exchange to finish.
    ASSERT_TRUE (server.waitForRequests (2));
    EXPECT_EQ (server.getOpenConnections(), 2);

    // Has to come before the joins: until then both threads are waiting for a response and would
    // end only by their time-outs.
    server.release();
    first.join();
    second.join();
    EXPECT_EQ (text (one.body), "1");
    EXPECT_EQ (text (two.body), "2");
}

// Uses no fixture and so installs no opener, which leaves fetchHttps with its own stream. The skip
// leaves the test at once in a process that has only loopback.
TEST (HttpsTransportGuard, TheProductionStreamRefusesToConnectOutsideAPrivateNetwork)
{
    if (isNetworkIsolatedForTesting())
        GTEST_SKIP() << "this process has no network but loopback: there is nothing to refuse";

    HttpsRequest request;
    request.url = "https://fernquartz.com/wp-json/fernquartz/orvane/v1/packs";
    // The address is within the policy, so the failure has to come from the stream: a policy
    // refusal would be refusedUrl and not connectionFailed.
    request.allowedHosts = getFirstPartyHosts ("fernquartz.com");

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto response = fetchHttps (request);
    EXPECT_EQ (response.outcome, HttpsOutcome::connectionFailed);
    EXPECT_EQ (response.status, 0);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, promptLimitMs); // refused, not attempted
}

// The flag is needed because an empty string alone could also be an empty body. The sizes are
// given by hand: "café" is five bytes, as its last letter takes two, and "a\0b" would end at the
// NUL if measured as a C string.
TEST (HttpsTransportBody, TextIsTakenOnlyFromValidUtf8WithoutNul)
{
    bool isText = false;
    EXPECT_EQ (getUtf8Body (juce::MemoryBlock ("caf\xc3\xa9", 5), isText), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_TRUE (isText);
    // The byte 0xff occurs nowhere in valid UTF-8. The flag is still true from the call before, so
    // the check below shows that a refusal resets it.
    EXPECT_TRUE (getUtf8Body (juce::MemoryBlock ("a\xff", 2), isText).isEmpty());
    EXPECT_FALSE (isText);
    EXPECT_TRUE (getUtf8Body (juce::MemoryBlock ("a\0b", 3), isText).isEmpty());
    EXPECT_FALSE (isText);
}
