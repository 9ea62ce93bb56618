/*
 * Runs the catalogue client against a loopback HTTPS server and checks the addresses it builds,
 * the lines and headers it sends, and the status, message and data it hands back. A scoped opener
 * in the fixture routes requests to that server, or to an unreachable one while a shared flag is
 * set. A test first registers answers by exact path, then makes requests, then pumps the message
 * loop, because results arrive through callbacks there. Held answers and a final drain of the loop
 * are used to show that superseded or abandoned requests stay silent.
 */
#include "Online/CatalogService.h"
#include "LoopbackHttpsServer.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace orvane::online;
using namespace orvane::test;

namespace
{
using Response = LoopbackHttpsServer::Response;
using Service = CatalogService;

// The opener hands requests for this host to the loopback server, so the address has to pass the
// client's own address rule without a real site being contacted.
const juce::String base = "https://fernquartz.com/wp-json/fernquartz/orvane/v1";
const std::string apiPath = "/wp-json/fernquartz/orvane/v1";
// Compared word for word with the status messages, so a change of wording in the client has to be
// made here too.
const juce::String unavailable = "Online Library unavailable. Check your internet connection or try again later.";
const juce::String unexpected = "Online Library returned an unexpected response.";

Response jsonBody (std::string body, int status = 200)
{
    return { status, { { "Content-Type", "application/json" } }, std::move (body) };
}

// Marks an answer that the server keeps back until release() is called, which lets a test act
// while the exchange is still open.
Response held (Response r)
{
    r.holdUntilReleased = true;
    return r;
}

Response redirectTo (const std::string& location)
{
    return { 302, { { "Location", location } }, {} };
}

// Leaves page and page size at their defaults, which is why the paths registered for such a query
// contain page=1 and per_page=24.
Service::ListQuery searchFor (const juce::String& text)
{
    Service::ListQuery query;
    query.search = text;
    return query;
}

class CatalogServiceFixture : public ::testing::Test
{
protected:
    // The lambda reads the flag at each request, so a test can switch between the two servers
    // while it runs, without installing a new opener.
    CatalogServiceFixture()
        : opener ([this] (const orvane::platform::HttpsStreamRequest& request)
                  { return unreachable ? server.openUnreachable (request) : server.open (request); })
    {
    }

    /** The result of one request made by ask on a new service, waited for on the message loop. */
    template <typename Result, typename Ask>
    static Result await (Ask ask, const juce::String& baseUrl = base)
    {
        // The service lives only as long as this call. The wait below has to finish before it
        // goes, since a destroyed service delivers nothing more.
        Service service (baseUrl);
        std::optional<Result> result;
        ask (service, [&] (const Result& r) { result = r; });
        // A time-out is recorded as a failure but does not stop the test; the caller then gets a
        // default-constructed result instead of an empty optional.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));
        return result.value_or (Result {});
    }

    static Service::ListResult list (const Service::ListQuery& query = {}, const juce::String& baseUrl = base)
    {
        return await<Service::ListResult> ([&] (Service& s, auto callback) { s.requestList (query, callback); }, baseUrl);
    }

    static Service::DetailResult detail (const juce::String& id)
    {
        return await<Service::DetailResult> ([&] (Service& s, auto callback) { s.requestDetail (id, callback); });
    }

    static Service::PackResult pack (const juce::String& id)
    {
        return await<Service::PackResult> ([&] (Service& s, auto callback) { s.requestPack (id, callback); });
    }

    // Pumps for the whole period, since the condition is never met. Use it before asserting that
    // nothing more arrived; without it a late callback would go unnoticed.
    static void drainMessages (int forMs = 200)
    {
        pumpMessagesUntil ([] { return false; }, forMs);
    }

    // Member order matters: the opener's lambda uses the server and the flag, so both are declared
    // before it and outlive it on destruction.
    LoopbackHttpsServer server;
    // Atomic, so that the opener may read it on another thread while the test sets it.
    std::atomic<bool> unreachable { false };
    ScopedHttpsOpener opener;
};
} // namespace

//==============================================================================
TEST (CatalogServiceAddresses, BaseQueryAndIdsAreNormalisedAndEscaped)
{
    // Outer blanks and both trailing slashes go, so that appending a path that begins with a slash
    // does not double it.
    EXPECT_EQ (Service ("  " + base + "//  ").getBaseUrl(), base);
    EXPECT_EQ (Service::getUserAgent(), "Orvane/2.3.0 (catalog-browser)");

    // Zero numbers and a blank search count as not given. With every parameter left out, the path
    // ends at /presets without a question mark.
    Service::ListQuery none;
    none.page = 0;
    none.perPage = 0;
    none.search = "   ";

    Service::ListQuery every;
    every.page = 2;
    every.perPage = 48;
    every.search = "  deep bass ";
    every.source = "community";
    every.assetClass = "preset";
    every.genre = "drum & bass";
    every.tag = "warm";
    every.orderBy = "date";
    every.order = "desc";
    every.hasPreview = "1";
    every.requiredProduct = "orvane.presets.a";
    every.requiredCapability = "mseg";
    // The letter is two bytes in UTF-8, C3 BC, and becomes %C3%BC, while the parentheses and the
    // tilde stay as they are. In the genre above, the ampersand has to become %26 or it would
    // start a new parameter.
    every.packId = juce::String::fromUTF8 ("p\xc3\xbc(1)~");

    const std::pair<Service::ListQuery, juce::String> cases[] = {
        { Service::ListQuery {}, "/presets?page=1&per_page=24" },
        { none, "/presets" },
        { searchFor (" deep bass "), "/presets?page=1&per_page=24&q=deep%20bass" },
        { every, "/presets?page=2&per_page=48&q=deep%20bass&source=community&asset_class=preset&genre=drum%20%26%20bass&tag=warm"
                 "&orderby=date&order=desc&has_preview=1&required_product=orvane.presets.a&required_capability=mseg&pack_id=p%C3%BC(1)~" },
    };

    for (const auto& [query, path] : cases)
        EXPECT_EQ (Service::buildListPath (query), path);
}

TEST_F (CatalogServiceFixture, RequestsGoOutWithTheClientsLinesAndHeaders)
{
    // Answers are found by the escaped path, so a differently escaped request would miss its
    // answer as well as fail the comparison of lines below.
    server.respond (apiPath + "/presets?page=1&per_page=24&q=deep%20bass", jsonBody (R"({"data": [{"id": 5, "title": "Deep"}], "meta": {"page": 1}})"));
    server.respond (apiPath + "/presets/%C3%BC%20id%2F1", jsonBody (R"({"id": 7, "slug": "u"})"));
    server.respond (apiPath + "/packs/warm-pads", jsonBody (R"({"manifest": "signed"})"));

    Service service ("  " + base + "// ");
    std::optional<Service::ListResult> listed;
    std::optional<Service::DetailResult> detailed;
    std::optional<Service::PackResult> packed;
    // Three requests of different kinds run on one service at once. Only a newer request of the
    // same kind replaces an older one, so all three must deliver.
    service.requestList (searchFor (" deep bass "), [&] (const auto& r) { listed = r; });
    service.requestDetail (juce::String::fromUTF8 (" \xc3\xbc id/1 "), [&] (const auto& r) { detailed = r; });
    service.requestPack ("warm-pads", [&] (const auto& r) { packed = r; });
    // Asserted rather than expected, because the optionals are dereferenced from here on.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listed && detailed && packed; }));

    EXPECT_TRUE (listed->status.ok) << listed->status.message;
    ASSERT_EQ (listed->response.items.size(), 1u);
    EXPECT_EQ (listed->response.items[0].title, "Deep");
    // The result carries the query as the caller gave it, blanks included, although the address
    // used the trimmed text. The detail key below is different: it comes back trimmed, but not
    // escaped.
    EXPECT_EQ (listed->query.search, " deep bass ");
    EXPECT_TRUE (detailed->status.ok) << detailed->status.message;
    EXPECT_EQ (detailed->detail.id, 7);
    EXPECT_EQ (detailed->key, juce::String::fromUTF8 ("\xc3\xbc id/1"));
    EXPECT_EQ (packed->body, R"({"manifest": "signed"})");
    EXPECT_EQ (packed->key, "warm-pads");

    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 3u);

    for (const auto& request : requests)
    {
        EXPECT_EQ (request.header ("Accept"), "application/json") << request.line;
        EXPECT_EQ (request.header ("User-Agent"), "Orvane/2.3.0 (catalog-browser)") << request.line;
        EXPECT_EQ (request.header ("Host"), "fernquartz.com") << request.line;
    }

    // A set, because the three requests may reach the server in any order.
    std::set<std::string> lines;

    for (const auto& request : requests)
        lines.insert (request.line);

    EXPECT_EQ (lines, (std::set<std::string> { "GET " + apiPath + "/presets?page=1&per_page=24&q=deep%20bass HTTP/1.1",
                                               "GET " + apiPath + "/presets/%C3%BC%20id%2F1 HTTP/1.1",
                                               "GET " + apiPath + "/packs/warm-pads HTTP/1.1" }));
}

TEST_F (CatalogServiceFixture, EveryFailureGivesItsStatusAndMessage)
{
    const auto listPath = apiPath + "/presets?page=1&per_page=24";
    const std::string host = "https://fernquartz.com";

    auto cutOff = jsonBody (R"({"data": [{"id": 1}, {"id": 2}]})");
    cutOff.dropAfterBytes = 12;

    // The limit is 2,097,152 bytes and this body is two bytes over. It is a valid empty array
    // padded with blanks, so size is the only ground for refusal, and without a declared length
    // the excess shows only by counting what arrives.
    Response undeclaredOver { 200, {}, std::string (2097154, ' ') };
    undeclaredOver.body.front() = '[';
    undeclaredOver.body.back() = ']';
    undeclaredOver.sendContentLength = false;

    // Registers a chain of redirects ending in a one-item list. chain (3) leads from the list path
    // through /hop1 and /hop2 to the data at /hop3. chain (4) then overwrites /hop3 with a
    // redirect, so a client that follows three stops there and reports that 302.
    const auto chain = [&] (int hops)
    {
        for (int i = 0; i < hops; ++i)
            server.respond (i == 0 ? listPath : "/hop" + std::to_string (i), redirectTo (host + "/hop" + std::to_string (i + 1)));

        server.respond ("/hop" + std::to_string (hops), jsonBody (R"({"data": [{"id": 3}]})"));
    };

    // At most one of the three flags is set in a case. The status is the HTTP code only where the
    // code itself is the failure; it stays 0 for successes, unreadable bodies and network errors.
    struct Case
    {
        const char* what;
        // Run just before the case's request, not when the table is built, because the cases
        // register their answers at the same path and the last one wins.
        std::function<void()> serve;
        bool ok, unavailableNetwork, invalid;
        int status;
        size_t items;
    };

    // Two boundaries are pinned from both sides: 32 nested arrays are read and 33 are refused;
    // three redirects are followed and a fourth is not. An empty 200 counts as a success without
    // items, whereas text that is not JSON is an invalid response.
    const Case cases[] = {
        { "closed port", [&] { unreachable = true; }, false, true, false, 0, 0 },
        { "404", [&] { server.respond (listPath, jsonBody ("{}", 404)); }, false, false, false, 404, 0 },
        { "429 with Retry-After", [&] { server.respond (listPath, { 429, { { "Retry-After", "60" } }, "{}" }); }, false, false, false, 429, 0 },
        { "500", [&] { server.respond (listPath, jsonBody ("{}", 500)); }, false, false, false, 500, 0 },
        { "empty 200", [&] { server.respond (listPath, { 200, {}, "" }); }, true, false, false, 0, 0 },
        { "text/plain oops", [&] { server.respond (listPath, { 200, { { "Content-Type", "text/plain" } }, "oops" }); }, false, false, true, 0, 0 },
        { "text/html 200", [&] { server.respond (listPath, { 200, { { "Content-Type", "text/html" } }, "<html><body>hi</body></html>" }); }, false, false, true, 0, 0 },
        { "cut off mid-body", [&] { server.respond (listPath, cutOff); }, false, false, true, 0, 0 },
        { "malformed JSON", [&] { server.respond (listPath, jsonBody (R"({"data": [)")); }, false, false, true, 0, 0 },
        { "100,000 brackets", [&] { server.respond (listPath, jsonBody (std::string (100000, '['))); }, false, false, true, 0, 0 },
        { "nesting 33", [&] { server.respond (listPath, jsonBody (std::string (33, '[') + std::string (33, ']'))); }, false, false, true, 0, 0 },
        { "nesting 32", [&] { server.respond (listPath, jsonBody (std::string (32, '[') + std::string (32, ']'))); }, true, false, false, 0, 0 },
        { "over 2 MiB, counted", [&] { server.respond (listPath, undeclaredOver); }, false, false, true, 0, 0 },
        { "three redirects", [&] { chain (3); }, true, false, false, 0, 1 },
        { "a fourth redirect", [&] { chain (4); }, false, false, false, 302, 0 },
        { "redirect to http", [&] { server.respond (listPath, redirectTo ("http://fernquartz.com/hop1")); }, false, false, false, 302, 0 },
        { "redirect to another host", [&] { server.respond (listPath, redirectTo ("https://cdn.example.net/hop1")); }, false, false, false, 302, 0 },
    };

    for (const auto& c : cases)
    {
        // The first case sets the flag; left on, it would turn all later cases into network
        // failures.
        unreachable = false;
        c.serve();
        const auto result = list();
        const auto& s = result.status;

        EXPECT_EQ (s.ok, c.ok) << c.what;
        EXPECT_EQ (s.networkUnavailable, c.unavailableNetwork) << c.what;
        EXPECT_EQ (s.invalidResponse, c.invalid) << c.what;
        EXPECT_EQ (s.httpStatus, c.status) << c.what;
        EXPECT_EQ (result.response.items.size(), c.items) << c.what;

        // Follows the flags in order: success has no message, then come the network text and the
        // invalid-response text, and what remains names the code, as in "Online Library returned
        // HTTP 302."
        const auto message = c.ok ? juce::String() : c.unavailableNetwork ? unavailable : c.invalid ? unexpected
                                                                           : "Online Library returned HTTP " + juce::String (c.status) + ".";
        EXPECT_EQ (s.message, message) << c.what;
    }

    // The detail reads its answer the same way.
    unreachable = false;
    server.respond (apiPath + "/presets/7", { 200, { { "Content-Type", "text/plain" } }, "not json" });
    EXPECT_EQ (detail ("7").status.message, unexpected);

    // A base that fails the address rule sends nothing.
    const auto before = server.getRequests().size();
    // Plain http is refused here, and an explicit port 8443 below. Both appear as invalid
    // responses, not as network failures, and the request count taken before them must not have
    // moved.
    const auto refused = list ({}, "http://fernquartz.com/wp-json/fernquartz/orvane/v1");
    EXPECT_TRUE (refused.status.invalidResponse);
    EXPECT_EQ (refused.status.message, unexpected);
    EXPECT_EQ (list ({}, "https://fernquartz.com:8443/v1").status.message, unexpected);
    EXPECT_EQ (server.getRequests().size(), before);
}

TEST_F (CatalogServiceFixture, PackTextsAreCappedAtTwoMebibytes)
{
    const auto path = apiPath + "/packs/big";
    // One byte over the limit and sent without a length, so the client has to count.
    Response undeclared { 200, {}, std::string (2097153, ' ') };
    undeclared.sendContentLength = false;

    struct Case
    {
        const char* what;
        Response response;
        bool ok;
    };

    // A pack's text is not parsed here: blanks alone pass at exactly the limit. Unlike a list, an
    // empty pack is refused. In the first case the declared length is one byte over the limit
    // although only two bytes are sent.
    const Case cases[] = {
        { "declared 2,097,153, sent short", { 200, { { "Content-Length", "2097153" } }, "{}" }, false },
        { "exactly 2,097,152", { 200, {}, std::string (2097152, ' ') }, true },
        { "2,097,153 without a length", undeclared, false },
        { "empty", { 200, {}, "" }, false },
    };

    for (const auto& c : cases)
    {
        server.respond (path, c.response);
        const auto result = pack ("big");
        EXPECT_EQ (result.status.ok, c.ok) << c.what;
        EXPECT_EQ (result.status.invalidResponse, ! c.ok) << c.what;
        // length() counts characters; it equals the byte count here because the body is plain
        // blanks. A refused pack keeps no part of its text.
        EXPECT_EQ (result.body.length(), c.ok ? 2097152 : 0) << c.what;
    }

    server.respond (path, { 404, {}, "gone" });
    const auto missing = pack ("big");
    EXPECT_EQ (missing.status.httpStatus, 404);
    EXPECT_EQ (missing.status.message, "Online Library returned HTTP 404.");
    EXPECT_TRUE (missing.body.isEmpty());
}

TEST_F (CatalogServiceFixture, OnlyTheNewestRequestOfAKindDelivers)
{
    server.respond (apiPath + "/presets?page=1&per_page=24&q=one", held (jsonBody (R"({"data": [{"id": 1}]})")));
    server.respond (apiPath + "/presets?page=1&per_page=24&q=two", jsonBody (R"({"data": [{"id": 2}]})"));

    Service service (base);
    std::vector<Service::ListResult> results;
    service.requestList (searchFor ("one"), [&] (const auto& r) { results.push_back (r); });
    // Makes sure the first request is really at the server before the second replaces it;
    // otherwise the test might pass without two exchanges ever overlapping.
    ASSERT_TRUE (server.waitForRequests (1));
    service.requestList (searchFor ("two"), [&] (const auto& r) { results.push_back (r); });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
    // Only now can the older answer come in. Releasing and then draining gives it the chance to be
    // delivered wrongly.
    server.release();
    drainMessages();

    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].query.search, "two");
    ASSERT_EQ (results[0].response.items.size(), 1u);
    EXPECT_EQ (results[0].response.items[0].id, 2);
}

TEST_F (CatalogServiceFixture, ABlankIdCallsBackOnceLaterWithTheUntrimmedKeyEvenWithoutTheService)
{
    int calls = 0;
    Service::DetailResult seen;
    juce::String packKey;

    {
        // The inner scope ends before the loop is pumped, so both callbacks have to arrive after
        // their service is gone.
        Service service (base);
        service.requestDetail ("   ", [&] (const auto& r) { ++calls; seen = r; });
        service.requestPack ("\t", [&] (const auto& r) { packKey = r.key; });
        EXPECT_EQ (calls, 0);       // never before the request returns
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return calls > 0 && packKey.isNotEmpty(); }));
    // The wait above ends at the first call; this further time would reveal a second one.
    drainMessages (100);
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (seen.status.invalidResponse);
    EXPECT_EQ (seen.status.message, unexpected);
    EXPECT_EQ (seen.key, "   ");
    EXPECT_EQ (packKey, "\t");
    EXPECT_TRUE (server.getRequests().empty());

    // A blank id leaves a running detail request alone.
    server.respond (apiPath + "/presets/9", jsonBody (R"({"id": 9})"));
    Service service (base);
    std::vector<juce::String> keys;
    service.requestDetail ("9", [&] (const auto& r) { keys.push_back (r.key); });
    service.requestDetail (" ", [&] (const auto& r) { keys.push_back (r.key); });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return keys.size() == 2; }));
    // Compared as a set, since the immediate refusal and the server's answer may come in either
    // order.
    EXPECT_EQ (std::set<juce::String> (keys.begin(), keys.end()), (std::set<juce::String> { "9", " " }));
}

TEST_F (CatalogServiceFixture, DestroyingTheServiceWhileTheServerHangsReturnsAtOnceAndDeliversNothing)
{
    server.respond (apiPath + "/presets?page=1&per_page=24", held (jsonBody ("{}")));
    server.respond (apiPath + "/presets/1", held (jsonBody ("{}")));
    server.respond (apiPath + "/packs/p", held (jsonBody ("{}")));

    int delivered = 0;
    auto service = std::make_unique<Service> (base);
    service->requestList ({}, [&] (const auto&) { ++delivered; });
    ASSERT_TRUE (server.waitForRequests (1));
    service->requestList ({}, [&] (const auto&) { ++delivered; });     // the first is retired
    service->requestDetail ("1", [&] (const auto&) { ++delivered; });
    service->requestPack ("p", [&] (const auto&) { ++delivered; });
    // Four, because the replaced list request had already reached the server: two lists, one
    // detail and one pack are all hanging when the service is destroyed.
    ASSERT_TRUE (server.waitForRequests (4));

    // The held exchanges would end only at their time-out (10 s).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    service.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, orvane::test::promptLimitMs);

    // Lets the hanging answers go after the service has been destroyed, so that a callback which
    // was still connected would show up in the count.
    server.release();
    drainMessages();
    EXPECT_EQ (delivered, 0);

    // A moved-from service ignores requests.
    Service moved (base);
    // The target takes over the base address, checked at the end. The moved-from object is then
    // used on purpose: its request must neither crash nor call back.
    Service target (std::move (moved));
    moved.requestList ({}, [&] (const auto&) { ++delivered; });
    drainMessages (100);
    EXPECT_EQ (delivered, 0);
    EXPECT_EQ (target.getBaseUrl(), base);
}
