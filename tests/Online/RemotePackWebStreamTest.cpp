/*
 * Runs the online clients against a loopback HTTPS server and checks both what they report and
 * what the server received. Each test is entered twice: the outer process starts itself again with
 * only that test selected and judges the child's output, and the child does the real work. In the
 * child a PrivateSite has to exist before the first request, because it sets up the interface, the
 * host names and the trusted certificate. Many checks rest on the server's running request count:
 * when it does not rise, the refused exchange sent nothing.
 */
#include "Online/CatalogService.h"
#include "Online/OnlineEndpoints.h"
#include "Online/OrvShareSubmissionClient.h"
#include "Online/PaidPresetPackInstaller.h"
#include "Online/RemotePremiumPackCatalog.h"
#include "LoopbackHttpsServer.h"
#include "PurchasedPackFixture.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "Platform/HttpsTransport.h"
#include "Presets/CatalogValidators.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <thread>

using namespace orvane::platform;
using namespace orvane::store;
using namespace orvane::test;

/*  The production stream (JUCE's web stream over the system's libcurl) talks to the maker's
    site only by name, on port 443, trusting the system's certificate bundle. Each test here
    runs itself again in a private user, mount and network namespace, where the loopback server
    can take port 443, the site's name can point at 127.0.0.1 and the bundle can be the test
    certificate, all without touching the machine. Where such namespaces are not allowed the
    tests are skipped, saying so.
*/
namespace
{
// Marks the inner process. Without it the child would take itself for the outer run and start yet
// another child.
const char* insideVariable = "ORVANE_PRIVATE_NETWORK_NAMESPACE";
const std::string apiPath = "/wp-json/fernquartz/orvane/v1/packs";
// Both the file that the private certificate is mounted over and a condition for running at all.
const std::string systemBundle = "/etc/ssl/certs/ca-certificates.crt";
using Response = LoopbackHttpsServer::Response;

bool isInsideNamespace()
{
    return juce::SystemStats::getEnvironmentVariable (insideVariable, {}) == "1";
}

/** Runs the current test again inside the namespaces; a skip reason, or a failure report. */
struct OutsideRun
{
    bool skipped = false;
    std::string message;    // empty when the inner run passed
};

// Tells three outcomes apart: namespaces that cannot be had give a skip, a test that ran and did
// not pass gives its whole output as the message, and a pass gives an empty result.
OutsideRun runInsideNamespace()
{
    // A bind mount needs an existing file to cover, so without the bundle there is no point in
    // starting the child.
    if (! juce::File (systemBundle).existsAsFile())
        return { true, "no system certificate bundle to stand in for" };

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names one test exactly, for example
    // --gtest_filter=ProductionHttpsTransport.TheShareClientPostsASubmission, so the child runs
    // nothing else.
    const auto filter = juce::String ("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess child;

    // Mapping to root gives the child the rights, inside its namespaces only, to mount files, take
    // port 443 and raise the interface. The proxy variables are removed because libcurl reads them
    // and would send the requests to a proxy instead of the loopback server.
    if (! child.start (juce::StringArray { "unshare", "--user", "--map-root-user", "--mount", "--net", "env",
                                           "-u", "https_proxy", "-u", "HTTPS_PROXY", "-u", "all_proxy", "-u", "ALL_PROXY",
                                           juce::String (insideVariable) + "=1", self, filter }))
        return { true, "unshare is not available" };

    // Reading to the end comes before asking for the exit code, so the child cannot block on a
    // full pipe while this process waits for it.
    const auto output = child.readAllProcessOutput();
    const auto exitCode = child.getExitCode();

    // unshare puts its own name before its errors, and a silent failure means the test program did
    // not get as far as its first line. Both speak of the machine and not of the code under test,
    // so they skip.
    if (output.startsWith ("unshare:") || (output.isEmpty() && exitCode != 0))
        return { true, "SKIPPED LOUDLY: private namespaces are not allowed here: " + output.toStdString() };

    // The exit code alone is not enough, since a child that skipped its test also ends with 0; the
    // summary has to count one passed test.
    if (exitCode != 0 || ! output.contains ("[  PASSED  ] 1 test"))
        return { false, output.toStdString() };

    return {};
}

// A macro because GTEST_SKIP and the return must leave the test body itself, which a helper
// function could not do. It belongs first in a test, so that nothing below it runs in the outer
// process.
#define ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()                 \
    if (! isInsideNamespace())                                \
    {                                                         \
        const auto run = runInsideNamespace();                \
        if (run.skipped)                                      \
            GTEST_SKIP() << run.message;                      \
        EXPECT_TRUE (run.message.empty()) << run.message;     \
        return;                                               \
    }

bool bringLoopbackUp()
{
    const auto s = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy (request.ifr_name, "lo", IFNAMSIZ - 1);
    // Reads the current flags first and adds IFF_UP to them, so the others are kept. If the read
    // fails, as it does when no socket was opened, nothing is written and the result is false.
    const auto up = ::ioctl (s, SIOCGIFFLAGS, &request) == 0
                 && (request.ifr_flags |= IFF_UP, ::ioctl (s, SIOCSIFFLAGS, &request) == 0);
    ::close (s);
    return up;
}

/** Writes the text to a temporary file and mounts it over the target. */
bool mountText (const std::string& text, const std::string& target)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("mount", ".txt");
    // A bind mount ignores the file system type and the data, hence the null pointers. Mounting
    // again over the same target covers the earlier text, which is how a test changes the trusted
    // certificate midway.
    return file.replaceWithText (juce::String (text)) && ::mount (file.getFullPathName().toRawUTF8(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

/** Inside the namespaces: the maker's site on 127.0.0.1:443, its certificate the system's bundle. */
struct PrivateSite
{
    // The order matters: the interface must be up before the server listens, and the server must
    // exist before its certificate can be read. The checks are EXPECT because the ASSERT forms
    // cannot be used in a constructor.
    PrivateSite()
    {
        EXPECT_TRUE (bringLoopbackUp());
        server = std::make_unique<LoopbackHttpsServer> (443);
        const std::string site = siteDomain;
        // The www name is mapped too, since a redirect to it has to reach the same server.
        EXPECT_TRUE (mountText ("127.0.0.1 " + site + " www." + site + "\n", "/etc/hosts"));
        EXPECT_TRUE (trust (server->getCertificatePem()));
    }

    // Static, so that a test can also install the certificate of a server other than this one.
    static bool trust (const std::string& pem) { return mountText (pem, systemBundle); }

    // Held by pointer because it can only be made once the constructor has raised the interface.
    std::unique_ptr<LoopbackHttpsServer> server;
};

RemotePackFetchResult fetchPacks()
{
    RemotePremiumPackCatalog::Worker worker (1, {});
    RemotePackFetchResult result;
    fetchRemotePackCollection (worker, result);
    return result;
}

Response redirectTo (const std::string& location)
{
    return { 302, { { "Location", location } }, {} };
}

// Sets no redirect limit, so a test that wants a redirect followed raises maxRedirects itself. The
// two seconds also bound how long the stall test waits.
HttpsRequest siteRequest (const std::string& path)
{
    HttpsRequest request;
    request.url = "https://" + juce::String (siteDomain) + path;
    request.allowedHosts = getFirstPartyHosts (siteDomain);
    request.headers = "Accept: application/json\r\nUser-Agent: Orvane/2.3.0 (namespace-test)\r\n";
    request.timeoutMs = 2000;
    return request;
}
} // namespace

// Drives the pack discovery through a redirect within the site, one leading off it, an oversized
// body, an error status and an untrusted certificate.
TEST (RemotePackWebStream, FetchesFromTheSiteThroughTheSystemTrustStoreWithoutFollowingRedirects)
{
    ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()

    PrivateSite private_;
    auto& server = *private_.server;
    const std::string site = siteDomain;

    server.respond (apiPath, redirectTo ("https://www." + site + "/r1"));
    server.respond ("/r1", { 200, { { "Content-Type", "application/json" } }, R"({"packs": []})" });

    // The redirect to the www name is accepted and followed by the catalogue's own code, which
    // makes two requests: the API path and then /r1.
    const auto followed = fetchPacks();
    EXPECT_TRUE (followed.ok) << followed.error;
    EXPECT_EQ (followed.httpStatus, 200);
    EXPECT_EQ (followed.body, R"({"packs": []})");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    // A search that may only match at position 0 serves as a starts-with test.
    EXPECT_EQ (requests[1].rfind ("GET /r1 HTTP/1.1\r\n", 0), 0u) << requests[1];

    for (const auto* header : { "Accept: application/json\r\n", "User-Agent: Orvane/remote-pack-discovery-r1\r\n" })
        EXPECT_NE (requests[0].find (header), std::string::npos) << requests[0];

    // libcurl's own User-Agent must not show up beside the one the client sets.
    EXPECT_EQ (requests[0].find ("curl/"), std::string::npos) << requests[0];

    // The stream follows nothing itself: each response reaches the catalogue's checks.
    server.respond (apiPath, redirectTo ("https://cdn.example.net/packs"));

    const auto offSite = fetchPacks();
    EXPECT_EQ (offSite.error, "redirect rejected by first-party HTTPS policy");
    // One more than the two before: the API path was asked, and the other host was refused without
    // a further request.
    EXPECT_EQ (server.getRequests().size(), 3u);

    // Three million bytes lie above the limit of 2097152. The status of 200 is still reported, as
    // the headers had arrived before the body grew too long.
    server.respond (apiPath, { 200, {}, std::string (3000000, ' ') });
    const auto oversize = fetchPacks();
    EXPECT_EQ (oversize.error, "response exceeds 2 MiB limit");
    EXPECT_EQ (oversize.httpStatus, 200);

    server.respond (apiPath, { 404, {}, "not found" });
    const auto missing = fetchPacks();
    EXPECT_EQ (missing.error, "HTTP request failed");
    EXPECT_EQ (missing.httpStatus, 404);
    // Three requests so far, plus one each for the oversized and the missing answer.
    EXPECT_EQ (server.getRequests().size(), 5u);

    // A certificate the system does not trust ends the exchange before any request is sent.
    const LoopbackHttpsServer stranger;
    // The server on port 443 keeps its own certificate, but the bundle now holds only the
    // stranger's, so the handshake has to fail.
    ASSERT_TRUE (PrivateSite::trust (stranger.getCertificatePem()));
    const auto untrusted = fetchPacks();
    EXPECT_FALSE (untrusted.ok);
    EXPECT_EQ (untrusted.error, "network connection failed or timed out");
    // No response was read, so there is no status to report.
    EXPECT_EQ (untrusted.httpStatus, 0);
    EXPECT_EQ (server.getRequests().size(), 5u);
}

// Takes the transport through redirects, size limits, broken and stalled bodies, cancellation and
// trust, over the real stream.
TEST (ProductionHttpsTransport, KeepsItsBoundsOverTheSystemsStream)
{
    ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()

    EXPECT_TRUE (isNetworkIsolatedForTesting());

    PrivateSite private_;
    auto& server = *private_.server;
    const auto site = "https://" + std::string (siteDomain);

    // A trusted fetch, sent with the client's headers.
    server.respond ("/t", { 200, { { "Content-Type", "application/json" } }, R"({"data": []})" });
    const auto trusted = fetchHttps (siteRequest ("/t"));
    EXPECT_EQ (trusted.outcome, HttpsOutcome::complete);
    EXPECT_EQ (trusted.body.toString(), R"({"data": []})");
    ASSERT_EQ (server.getCapturedRequests().size(), 1u);
    EXPECT_EQ (server.getCapturedRequests()[0].header ("User-Agent"), "Orvane/2.3.0 (namespace-test)");

    // A 302 reaches the transport; it is followed by hand only when asked.
    server.respond ("/r", redirectTo (site + "/t"));
    const auto notFollowed = fetchHttps (siteRequest ("/r"));
    // With no redirect allowed the 302 itself is the result: its status is kept and /t is not
    // asked for.
    EXPECT_EQ (notFollowed.outcome, HttpsOutcome::tooManyRedirects);
    EXPECT_EQ (notFollowed.status, 302);
    EXPECT_EQ (server.getRequests().size(), 2u);

    auto once = siteRequest ("/r");
    once.maxRedirects = 1;
    EXPECT_EQ (fetchHttps (once).outcome, HttpsOutcome::complete);
    // Following one redirect costs two requests, /r and /t, which takes the count from two to
    // four.
    EXPECT_EQ (server.getRequests().size(), 4u);

    // A checked header sent first is lost by the stream and fails safe: no Location, nothing
    // followed; a Content-Length lost as a header is still known to the stream.
    Response locationFirst = redirectTo (site + "/t");
    locationFirst.leadWithServerHeader = false;
    server.respond ("/first", locationFirst);
    once.url = site + "/first";
    // Three redirects are allowed so that the refusal can only come from the missing Location and
    // not from the limit.
    once.maxRedirects = 3;
    EXPECT_EQ (fetchHttps (once).outcome, HttpsOutcome::redirectRefused);
    EXPECT_EQ (server.getRequests().size(), 5u);

    Response lengthFirst { 200, { { "Content-Length", "5000" } }, std::string (5000, 'x') };
    lengthFirst.leadWithServerHeader = false;
    server.respond ("/big", lengthFirst);
    auto capped = siteRequest ("/big");
    // The cap of 1000 lies well below the 5000 bytes served.
    capped.maxBodyBytes = 1000;
    EXPECT_EQ (fetchHttps (capped).outcome, HttpsOutcome::tooLarge);

    // Bodies that break off.
    Response cut { 200, {}, std::string (4000, 'y') };
    // The connection ends after 1500 of the 4000 bytes, which must not pass for a complete,
    // shorter body.
    cut.dropAfterBytes = 1500;
    server.respond ("/cut", cut);
    EXPECT_EQ (fetchHttps (siteRequest ("/cut")).outcome, HttpsOutcome::transferFailed);

    // Chunked transfer announces no total length, so here the break shows only in the missing
    // final chunk.
    cut.chunked = true;
    server.respond ("/cut", cut);
    EXPECT_EQ (fetchHttps (siteRequest ("/cut")).outcome, HttpsOutcome::transferFailed);

    // A stall ends at the time-out; a cancel from another thread ends a wait at once.
    Response stalled { 200, {}, std::string (4000, 's') };
    stalled.stallAfterBytes = 1000;
    server.respond ("/stall", stalled);
    auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (fetchHttps (siteRequest ("/stall")).outcome, HttpsOutcome::timedOut);
    // The limit is the request's own 2000 ms plus a margin for a busy machine.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, siteRequest ("/stall").timeoutMs + promptLimitMs);

    HttpsCancellation cancellation;
    HttpsResponse cancelled;
    // Counted before the thread starts, so that the wait below is for this very request and not
    // for an earlier one.
    const auto requestsBefore = server.getRequests().size();
    auto longStall = siteRequest ("/stall");
    longStall.timeoutMs = 60000; // far beyond the cancel's own limit: only the cancel ends it
    std::thread worker ([&] { cancelled = fetchHttps (longStall, &cancellation); });
    ASSERT_TRUE (server.waitForRequests (requestsBefore + 1));
    // The server has the request by now; the pause lets the client read the first 1000 bytes and
    // settle into waiting, so the cancel meets a blocked transfer.
    juce::Thread::sleep (200);
    start = juce::Time::getMillisecondCounterHiRes();
    cancellation.cancel();
    // The thread writes to cancelled, so it has to be joined before the outcome is read.
    worker.join();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, promptLimitMs);
    EXPECT_EQ (cancelled.outcome, HttpsOutcome::cancelled);

    // An untrusted certificate is refused before any request is sent.
    const LoopbackHttpsServer stranger;
    ASSERT_TRUE (PrivateSite::trust (stranger.getCertificatePem()));
    const auto before = server.getRequests().size();
    // /t was fetched without trouble earlier, so the changed bundle is the only reason for this
    // failure.
    EXPECT_EQ (fetchHttps (siteRequest ("/t")).outcome, HttpsOutcome::connectionFailed);
    EXPECT_EQ (server.getRequests().size(), before);
    server.release();
}

TEST (ProductionHttpsTransport, TheCatalogueFetchesAListPage)
{
    ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()

    PrivateSite private_;
    auto& server = *private_.server;
    // The query is part of the path the server answers, so an empty list request has to ask for
    // page 1 with 24 entries.
    server.respond ("/wp-json/fernquartz/orvane/v1/presets?page=1&per_page=24",
                    { 200, { { "Content-Type", "application/json" } }, R"({"data": [{"id": 4, "title": "Glass"}], "meta": {"total": 1}})" });

    orvane::online::CatalogService service (orvane::online::getOnlineEndpoints().apiBase);
    std::optional<orvane::online::CatalogService::ListResult> result;
    service.requestList ({}, [&] (const auto& r) { result = r; });
    // The callback arrives through the message loop, which has to be pumped here. The assertion
    // keeps the empty optional from being read if no answer comes.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));

    EXPECT_TRUE (result->status.ok) << result->status.message;
    ASSERT_EQ (result->response.items.size(), 1u);
    EXPECT_EQ (result->response.items[0].title, "Glass");
    EXPECT_EQ (result->response.pagination.total, 1);
    ASSERT_EQ (server.getCapturedRequests().size(), 1u);
    EXPECT_EQ (server.getCapturedRequests()[0].header ("User-Agent"), "Orvane/2.3.0 (catalog-browser)");
}

// Sends a package and a preview with their metadata and checks the multipart request as the server
// saw it.
TEST (ProductionHttpsTransport, TheShareClientPostsASubmission)
{
    ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()

    PrivateSite private_;
    auto& server = *private_.server;
    server.respond ("/wp-json/fernquartz/orvane/v1/submissions",
                    { 200, { { "Content-Type", "application/json" } }, R"({"ok": true, "status": "pending_review"})" });

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("share", {});
    folder.createDirectory();
    // A few bytes of content are enough, as the checks look at the form and not at what the files
    // hold.
    folder.getChildFile ("p.orvshare").replaceWithText ("PK");
    folder.getChildFile ("p.mp3").replaceWithText ("ID3");

    orvane::online::OrvShareSubmissionClient::Request request;
    request.packageFile = folder.getChildFile ("p.orvshare").getFullPathName();
    request.previewFile = folder.getChildFile ("p.mp3").getFullPathName();
    request.metadata = { "Glass", "Ada", "Ambient", "pad", "A pad.", true };
    request.shareToken = "token-for-the-namespace";

    orvane::online::OrvShareSubmissionClient client (orvane::online::getOnlineEndpoints().apiBase);
    std::optional<orvane::online::OrvShareSubmissionClient::Result> result;
    client.submit (request, [&] (const auto& r) { result = r; });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));
    // The folder may go only now that the result is in, because the client needs the files while
    // it submits them.
    folder.deleteRecursively();

    EXPECT_TRUE (result->ok) << result->code << ": " << result->rawMessage;
    // The client turns the status pending_review of the answer into this sentence.
    EXPECT_EQ (result->message, "Preset submitted and pending review.");
    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].line, "POST /wp-json/fernquartz/orvane/v1/submissions HTTP/1.1");
    // Only the start is compared, since the boundary follows it.
    EXPECT_EQ (requests[0].header ("Content-Type").rfind ("multipart/form-data; boundary=", 0), 0u);
    // The share token travels as a form field; the blank line parts the field's header from its
    // value.
    EXPECT_NE (requests[0].body.find ("name=\"wp_claim_token\"\r\n\r\ntoken-for-the-namespace\r\n"), std::string::npos);
    // The package goes out under a fixed name, not under its local name p.orvshare.
    EXPECT_NE (requests[0].body.find ("filename=\"package.orvshare\""), std::string::npos);
}

// Installs version 1.0.0 of a pack, then offers 1.1.0 from a server that is no longer trusted and
// checks that the first version is still in place.
TEST (ProductionHttpsTransport, ThePaidPackInstallerDownloadsAPackAndRefusesAPeerTheSystemDoesNotTrust)
{
    ORVANE_RUN_INSIDE_PRIVATE_NAMESPACE()

    PrivateSite private_;
    auto& server = *private_.server;
    const TestSandbox sandbox;
    const TestSigner signer;
    const auto id = randomPackId ("namespace");
    const PurchasedPackFixture pack { signer, id, 1, "1.0.0" };
    // Shares its id with the first pack, so installing it would replace that one in the same
    // folder.
    const PurchasedPackFixture update { signer, id, 1, "1.1.0" };
    // Both versions are served under the same download path, so a later call takes the place of
    // the earlier answer. The body is built from pointer and size because a package is binary and
    // may contain zero bytes.
    const auto serve = [&server] (const PurchasedPackFixture& p)
    {
        const auto& package = p.items[0].package;
        server.respond ("/wp-json/fernquartz/orvane/v1/presets/package-1/download",
                        { 200, { { "Content-Type", "application/octet-stream" } },
                          std::string (static_cast<const char*> (package.getData()), package.getSize()) });
    };
    // Runs the install to its end on this thread, with a fresh cancellation object that nobody
    // triggers.
    const auto install = [] (const PurchasedPackFixture& p)
    {
        HttpsCancellation cancellation;
        return orvane::online::runPaidPackInstall (p.manifest, p.metadataText, orvane::online::getOnlineEndpoints().apiBase,
                                                   "namespace-credential", [] (const auto&) {}, cancellation);
    };

    serve (pack);
    const auto installed = install (pack);
    EXPECT_TRUE (installed.ok) << installed.code << ": " << installed.message;
    orvane::store::PresetPackManifest manifest;
    juce::String error;
    // Reads the pack back from its folder, so the check covers what was written and not just what
    // the installer reported.
    EXPECT_TRUE (orvane::online::loadPurchasedPack (orvane::online::getPurchasedPackFolder (id), manifest, &error, true, {})) << error;
    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The credential given to the installer is sent in the Authorization header, behind the scheme
    // name.
    EXPECT_EQ (requests[0].header ("Authorization"), "Orvane-Content namespace-credential");

    // A peer whose certificate the system does not trust gets no request, and the pack stays.
    const LoopbackHttpsServer stranger;
    ASSERT_TRUE (PrivateSite::trust (stranger.getCertificatePem()));
    // The update is made available all the same, so that the certificate is the only thing left to
    // stop it.
    serve (update);
    const auto refused = install (update);
    EXPECT_EQ (refused.code, "download_failed");
    // Still the single request of the first install: the credential was not sent to the untrusted
    // peer.
    EXPECT_EQ (server.getRequests().size(), 1u);
    EXPECT_TRUE (orvane::online::loadPurchasedPack (orvane::online::getPurchasedPackFolder (id), manifest, &error, true, {})) << error;
    // The manifest was loaded again after the failure, so the old version shows that the update
    // replaced nothing.
    EXPECT_EQ (manifest.packVersion, "1.0.0");
}
