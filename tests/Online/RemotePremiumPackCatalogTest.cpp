/*
 * Drives the remote pack catalogue against a loopback HTTPS server at two levels: the bare fetch
 * function, which answers on return, and the catalogue object, whose results arrive through the
 * message loop. The fixture replaces the HTTPS opener and the clock with its own hooks, so a test
 * decides what the site answers and how much time has passed. Catalogue tests start a fetch, pump
 * messages until the shared state's inFlight flag clears, then compare the collected results and
 * the captured log. The server's request list grows throughout a test, while the list of opened
 * addresses restarts with each direct fetch.
 */
#include "Online/RemotePremiumPackCatalog.h"
#include "Online/StoreProductCatalogOwner.h"
#include "LoopbackHttpsServer.h"
#include "Presets/ManifestTestSupport.h"
#include "Support/MessagePump.h"

#include "Core/JsonText.h"

#include <algorithm>

using namespace orvane::store;
using namespace orvane::test;

namespace
{
const std::string apiPath = "/wp-json/fernquartz/orvane/v1/packs";
const juce::String site = siteDomain;
// The trailing space belongs to the prefix: expected lines are built by plain concatenation and
// compared whole.
const juce::String logPrefix = "[REMOTE PACK CATALOG] ";

using Response = LoopbackHttpsServer::Response;

Response redirectTo (const std::string& location, int status = 302)
{
    return { status, { { "Location", location } }, {} };
}

Response ok (const std::string& body)
{
    return { 200, { { "Content-Type", "application/json" } }, body };
}

// The response is taken by value, so the caller's own copy stays unheld. A test can wait until the
// request has reached the server, act while the fetch is blocked, then let the answer go with
// server.release().
Response heldUntilReleased (Response response)
{
    response.holdUntilReleased = true;
    return response;
}

// Schema 1 is the version the catalogue accepts; passing 2 builds an otherwise well-formed
// collection that is refused.
std::string collectionOf (juce::Array<juce::var> packs, int schema = 1)
{
    return orvane::json::toSingleLineText (object ({ { "schema_version", schema }, { "packs", packs } })).toStdString();
}

/** The debug log while it lives. */
class LogCapture final : public juce::Logger
{
public:
    // JUCE has a single current logger, so two of these cannot capture side by side, and the
    // destructor leaves no logger set instead of putting back an earlier one.
    LogCapture()  { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.add (message);
    }

    // Returns a copy made under the lock, because a worker may still be logging while the test
    // walks through the lines.
    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return lines;
    }

private:
    mutable std::mutex lock;
    juce::StringArray lines;
};

/** The maker's site served from loopback, a clock the test sets and the debug log. */
class RemotePackCatalogue : public ::testing::Test
{
protected:
    // Both hooks capture this fixture and stay installed until the destructor clears them.
    RemotePackCatalogue()
    {
        orvane::platform::setHttpsStreamOpenerForTesting ([this] (const orvane::platform::HttpsStreamRequest& request)
        {
            {
                // The inner scope drops the lock before the connection is opened, so a slow or
                // held request cannot block others on it. The timeout check runs for each address
                // opened, redirect hops included.
                const std::lock_guard<std::mutex> guard (lock);
                opened.add (request.url);
                EXPECT_EQ (request.timeoutMs, 10000);
            }

            // An unreachable attempt has already been added to the opened list by this point, so
            // it counts there even though no reply comes.
            return unreachable ? server.openUnreachable (request) : server.open (request);
        });

        setRemotePackClockForTesting ([this] { return now.load(); });
    }

    // Clearing the hooks here, before any member is destroyed, keeps them from reaching a dead
    // server, mutex or clock.
    ~RemotePackCatalogue() override
    {
        orvane::platform::setHttpsStreamOpenerForTesting ({});
        setRemotePackClockForTesting ({});
    }

    // Runs one fetch directly and returns its result without pumping messages. Clearing the list
    // first makes opened.size() the number of hops of this fetch alone.
    RemotePackFetchResult fetch()
    {
        opened.clear();
        RemotePremiumPackCatalog::Worker worker (1, {});
        RemotePackFetchResult result;
        fetchRemotePackCollection (worker, result);
        return result;
    }

    // Each call makes a fresh state, but all of them append to the same results vector, so results
    // add up across the catalogues of one test.
    std::shared_ptr<RemotePremiumPackCatalog::SharedState> makeState()
    {
        auto state = std::make_shared<RemotePremiumPackCatalog::SharedState>();
        state->onResult = [this] (const RemotePremiumPackParseResult& result)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            results.push_back (result);
        };
        return state;
    }

    // Once this returns true the result has been delivered and the last line logged, so tests read
    // both straight afterwards. False means the wait ended with the fetch still running.
    static bool finishes (const RemotePremiumPackCatalog::SharedState& state)
    {
        return pumpMessagesUntil ([&] { return ! state.inFlight; });
    }

    int countLog (const juce::String& line) const
    {
        const auto lines = log.get();
        return (int) std::count (lines.begin(), lines.end(), logPrefix + line);
    }

    LoopbackHttpsServer server;
    std::mutex lock;
    juce::StringArray opened;
    std::atomic<bool> unreachable { false };
    // Milliseconds, like lastStartMs. It stands still unless a test moves it.
    std::atomic<juce::int64> now { 1800000000000 };
    LogCapture log;
    std::vector<RemotePremiumPackParseResult> results;
};
} // namespace

//==============================================================================
TEST_F (RemotePackCatalogue, FetchesTheCollectionWithTheClientsHeaders)
{
    server.respond (apiPath, ok (R"({"schema_version": 1, "packs": []})"));

    const auto result = fetch();

    EXPECT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.httpStatus, 200);
    // The body comes back as the exact text sent; parsing is a later step.
    EXPECT_EQ (result.body, R"({"schema_version": 1, "packs": []})");
    EXPECT_EQ (opened, juce::StringArray ("https://" + site + apiPath));

    ASSERT_EQ (server.getRequests().size(), 1u);
    const auto head = juce::String (server.getRequests()[0]);
    EXPECT_TRUE (head.startsWith ("GET " + juce::String (apiPath) + " HTTP/1.1\r\n")) << head;

    for (const auto* header : { "Host: fernquartz.com\r\n", "Accept: application/json\r\n", "User-Agent: Orvane/remote-pack-discovery-r1\r\n" })
        EXPECT_TRUE (head.contains (header)) << header;
}

TEST_F (RemotePackCatalogue, FollowsThreeFirstPartyRedirectsAndRefusesAFourth)
{
    // The chain is packs, /r1, /r2, /r3?page=1: three redirects and four requests. It also shows
    // that the www host and an explicit port 443 count as first party, and that the query string
    // is kept.
    server.respond (apiPath, redirectTo ("https://www." + site.toStdString() + "/r1"));
    server.respond ("/r1", redirectTo ("https://" + site.toStdString() + ":443/r2", 301));
    server.respond ("/r2", redirectTo ("https://" + site.toStdString() + "/r3?page=1", 307));
    server.respond ("/r3?page=1", ok (R"({"packs": []})"));

    const auto followed = fetch();
    EXPECT_TRUE (followed.ok) << followed.error;
    EXPECT_EQ (followed.httpStatus, 200);
    EXPECT_EQ (followed.body, R"({"packs": []})");
    EXPECT_EQ (opened.size(), 4);
    EXPECT_EQ (server.getRequests().size(), 4u);

    // The last page now redirects too, making a fourth hop. /r4 would answer with 200, so a fetch
    // that followed it would show up as success and a fifth opened address. The server total goes
    // from 4 to 8.
    server.respond ("/r3?page=1", redirectTo ("https://" + site.toStdString() + "/r4", 308));
    server.respond ("/r4", ok ("{}"));

    const auto refused = fetch();
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, "redirect limit exceeded");
    EXPECT_EQ (refused.httpStatus, 308);
    EXPECT_EQ (opened.size(), 4);
    EXPECT_EQ (server.getRequests().size(), 8u);
}

TEST_F (RemotePackCatalogue, RedirectsOffTheFirstPartySiteAreNotFollowed)
{
    const std::string s = site.toStdString();

    // Each address breaks one part of the rule: another host, plain http, a relative path, another
    // port, the site name as a mere prefix, a subdomain other than www, and the site name placed
    // before an @, where it is user information and example.net is the real host. The empty string
    // stands for a missing header.
    for (const auto& location : { std::string ("https://cdn.example.net/packs"), "http://" + s + "/packs", std::string ("/wp-json/other"),
                                  "https://" + s + ":8443/packs", "https://" + s + ".example.net/packs", "https://shop." + s + "/packs",
                                  "https://" + s + "@example.net/packs", "https://" + s + ":443@example.net/packs", std::string() })
    {
        server.respond (apiPath, location.empty() ? Response { 302, {}, {} } : redirectTo (location));

        const auto result = fetch();
        EXPECT_FALSE (result.ok) << location;
        EXPECT_EQ (result.error, "redirect rejected by first-party HTTPS policy") << location;
        EXPECT_EQ (result.httpStatus, 302) << location;
        // One opened address shows that the target is judged before any connection to it is made.
        EXPECT_EQ (opened.size(), 1) << location;
    }
}

TEST_F (RemotePackCatalogue, BodiesAreCappedAtTwoMebibytes)
{
    const auto limit = (size_t) maxCollectionBytes;

    struct Case
    {
        const char* what;
        Response response;
        juce::String error;     // empty: accepted
    };

    // The false in fourth place keeps the server from declaring a length itself. The first case
    // sends two bytes but claims 3,000,000, so it is refused on the header alone; the undeclared
    // case has to be caught by counting bytes while reading.
    const Case cases[] = {
        { "declared 3,000,000 bytes", { 200, { { "Content-Length", "3000000" } }, "{}", false }, "response exceeds 2 MiB limit" },
        { "undeclared, one byte over", { 200, {}, std::string (limit + 1, ' '), false }, "response exceeds 2 MiB limit" },
        { "declared, one byte over", { 200, {}, std::string (limit + 1, ' ') }, "response exceeds 2 MiB limit" },
        { "exactly the limit", { 200, {}, std::string (limit, ' '), false }, {} },
    };

    for (const auto& c : cases)
    {
        server.respond (apiPath, c.response);
        const auto result = fetch();

        EXPECT_EQ (result.ok, c.error.isEmpty()) << c.what;
        EXPECT_EQ (result.error, c.error) << c.what;
        EXPECT_EQ (result.httpStatus, 200) << c.what;
        // A refused body is dropped whole, not cut to the limit. The accepted one is nothing but
        // spaces, since the fetch checks size and encoding but not JSON.
        EXPECT_EQ (result.body.length(), c.error.isEmpty() ? (int) limit : 0) << c.what;
    }
}

TEST_F (RemotePackCatalogue, FailedExchangesKeepTheLastStatus)
{
    struct Case
    {
        const char* what;
        Response response;
        int status;
        juce::String error;
    };

    // A 204 passes the status check and fails for its empty body. The NUL case gives its length of
    // 5 explicitly, as the literal would otherwise end at the NUL and leave a valid "{}". The last
    // case sends 8 of its 20 bytes, ending after {"packs".
    const Case cases[] = {
        { "not found", { 404, {}, "not found" }, 404, "HTTP request failed" },
        { "server error", { 503, {}, "{}" }, 503, "HTTP request failed" },
        { "no content", { 204, {}, {} }, 204, "empty response body" },
        { "empty", { 200, {}, {} }, 200, "empty response body" },
        { "not UTF-8", { 200, {}, "{\"a\": \"\xff\xfe\"}" }, 200, "response is not valid UTF-8 text" },
        { "NUL byte", { 200, {}, std::string ("{}\0{}", 5) }, 200, "response is not valid UTF-8 text" },
        { "cut off mid-body", [] { Response r = ok (R"({"packs": [1, 2, 3]})"); r.dropAfterBytes = 8; return r; }(), 200, "response body ended early" },
    };

    for (const auto& c : cases)
    {
        server.respond (apiPath, c.response);
        const auto result = fetch();

        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_EQ (result.httpStatus, c.status) << c.what;
        EXPECT_EQ (result.error, c.error) << c.what;
    }

    // From here on the hook refuses every connection, so this comes after the cases that need
    // replies. Status 0 means that no response arrived.
    unreachable = true;
    const auto result = fetch();
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.httpStatus, 0);
    EXPECT_EQ (result.error, "network connection failed or timed out");
}

//==============================================================================
TEST_F (RemotePackCatalogue, DeliversAnAcceptedCollectionOnTheMessageThread)
{
    TestSigner signer;
    server.respond (apiPath, ok (collectionOf ({ SignedEntry (signer).metadata })));

    auto state = makeState();
    RemotePremiumPackCatalog catalogue (state);
    catalogue.start();
    EXPECT_TRUE (state->inFlight);
    ASSERT_TRUE (finishes (*state));

    ASSERT_EQ (results.size(), 1u);
    ASSERT_EQ (results[0].packs.size(), 1u);
    EXPECT_EQ (results[0].packs[0].metadata.catalogPackId, packId);
    EXPECT_EQ (results[0].packs[0].metadata.id, productId);
    EXPECT_EQ (log.get(), juce::StringArray (logPrefix + "fetch started", logPrefix + "fetch completed: http=200",
                                             logPrefix + "accepted 1 remote packs"));
}

TEST_F (RemotePackCatalogue, TheStoreCatalogueFoldsAcceptedPacksInAndTellsItsListeners)
{
    TestSigner signer;
    server.respond (apiPath, ok (collectionOf ({ SignedEntry (signer).metadata })));

    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    } listener;

    auto catalogue = makeStoreProductCatalog (makeBuiltInStoreProducts());
    ASSERT_NE (catalogue->changes, nullptr);
    catalogue->changes->addChangeListener (&listener);
    // The built-in products yield nothing here, so the one product found later must be the remote
    // pack.
    EXPECT_TRUE (catalogue->products.empty());

    catalogue->refreshRemotePacks();
    // JUCE change messages are delivered asynchronously, so the count rises only while messages
    // are pumped.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.changes == 1; }));
    ASSERT_EQ (catalogue->products.size(), 1u);
    EXPECT_EQ (catalogue->products[0]->getMetadata().catalogPackId, packId);
    EXPECT_NE (dynamic_cast<const PresetPackProduct*> (catalogue->products[0].get()), nullptr);
    EXPECT_EQ (catalogue->pageUrlOverrides.count (productId), 1u);
    // The broadcaster keeps a plain pointer to this local listener, so it is taken off while both
    // still exist.
    catalogue->changes->removeChangeListener (&listener);

    StoreProductCatalog fixed; // a fixed list has no remote packs to fetch
    fixed.refreshRemotePacks();
}

TEST_F (RemotePackCatalogue, StartsWithinFifteenMinutesOrDuringAFetchSendNoRequest)
{
    server.respond (apiPath, heldUntilReleased (ok (collectionOf ({}))));

    auto state = makeState();
    RemotePremiumPackCatalog catalogue (state);
    const auto firstStart = now.load();
    catalogue.start();
    // Waiting for the request makes sure that the second start meets a fetch in progress, not one
    // yet to begin.
    ASSERT_TRUE (server.waitForRequests (1));

    catalogue.start();      // still fetching
    server.release();
    ASSERT_TRUE (finishes (*state));
    EXPECT_EQ (results.size(), 1u);

    // The interval runs from the previous start, not from its completion, and its end is
    // inclusive: 899999 ms later is refused, 900000 ms later is allowed.
    now = firstStart + 899999;
    catalogue.start();
    EXPECT_FALSE (state->inFlight);
    EXPECT_EQ (countLog ("fetch started"), 1);

    now = firstStart + 900000;
    catalogue.start();
    EXPECT_TRUE (state->inFlight);
    ASSERT_TRUE (finishes (*state));

    EXPECT_EQ (countLog ("fetch started"), 2);
    EXPECT_EQ (server.getRequests().size(), 2u);
    EXPECT_EQ (results.size(), 2u);
    EXPECT_EQ (state->lastStartMs, firstStart + 900000);
}

TEST_F (RemotePackCatalogue, FailuresAndRefusedCollectionsAreLoggedAndNeverDelivered)
{
    // The fourth redirect, to /d, hits the limit, so /d needs no response.
    auto fourRedirects = [this]
    {
        server.respond (apiPath, redirectTo ("https://" + site.toStdString() + "/a"));
        server.respond ("/a", redirectTo ("https://" + site.toStdString() + "/b"));
        server.respond ("/b", redirectTo ("https://" + site.toStdString() + "/c"));
        server.respond ("/c", redirectTo ("https://" + site.toStdString() + "/d"));
    };

    // Two mebibytes of brackets pass the size cap; parsed as they stand they would overflow
    // the worker's stack.
    const auto deepNesting = std::string ((size_t) maxCollectionBytes / 2, '[') + std::string ((size_t) maxCollectionBytes / 2, ']');

    struct Case
    {
        const char* what;
        std::function<void()> serve;
        juce::String line;
    };

    // The nested body is 1,048,576 opening and as many closing brackets, exactly the size limit,
    // so it gets through the fetch and must be turned away before it is parsed.
    const Case cases[] = {
        { "not found", [&] { server.respond (apiPath, { 404, {}, "not found" }); }, "fetch failed: http=404 reason=HTTP request failed" },
        { "four redirects", fourRedirects, "fetch failed: http=302 reason=redirect limit exceeded" },
        { "schema 2", [&] { server.respond (apiPath, ok (collectionOf ({}, 2))); }, "schema rejected: unsupported collection schema_version" },
        { "deep nesting", [&] { server.respond (apiPath, ok (deepNesting)); }, "schema rejected: collection response is not valid JSON object" },
    };

    for (const auto& c : cases)
    {
        c.serve();
        // A new state carries no earlier start time, so the fifteen-minute interval does not hold
        // back the next case although the clock has not moved.
        auto state = makeState();
        RemotePremiumPackCatalog catalogue (state);
        catalogue.start();
        ASSERT_TRUE (finishes (*state)) << c.what;

        // The log keeps growing over the cases, so just its last line belongs to this one.
        EXPECT_EQ (log.get().strings.getLast(), logPrefix + c.line) << c.what;
        EXPECT_TRUE (results.empty()) << c.what;
    }
}

TEST_F (RemotePackCatalogue, StoppingDuringAFetchDeliversNothing)
{
    server.respond (apiPath, heldUntilReleased (ok (collectionOf ({}))));

    auto state = makeState();
    RemotePremiumPackCatalog catalogue (state);
    catalogue.start();
    ASSERT_TRUE (server.waitForRequests (1));

    // The response is still held here, so stop() has to end a blocked fetch without waiting for
    // the server.
    catalogue.stop();
    EXPECT_FALSE (state->inFlight);
    server.release();

    // The worker has ended, so anything it posted is queued by now.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }

    EXPECT_TRUE (results.empty());
    EXPECT_EQ (log.get(), juce::StringArray (logPrefix + "fetch started"));

    // With the interval fully passed, a start that does nothing can be put down to the earlier
    // stop and not to the time limit.
    now = now + RemotePremiumPackCatalog::minimumStartIntervalMs;
    catalogue.start();
    EXPECT_FALSE (state->inFlight);
    EXPECT_EQ (server.getRequests().size(), 1u);
}
