/*
 * Runs community installs from download to installed folder, with packages served by a loopback
 * HTTPS server and files written inside a sandbox. Most tests call the install synchronously on
 * the test's own thread and compare the result, the progress reports and the folders left on disk.
 * Others go through the asynchronous installer and pump the message loop to see its callbacks,
 * replacement and cancellation. The last one kills a child process at chosen steps and then
 * inspects the shared sandbox from the parent. Time-outs and the step hook are set through free
 * functions, so the fixture resets them after each test.
 */
#include "CommunityPackageFixture.h"
#include "LoopbackHttpsServer.h"
#include "Platform/Folders.h"
#include "Presets/CommunityPresets.h"
#include "Support/MessagePump.h"
#include "Support/SharedSandboxDeathTests.h"
#include "Support/TestSandbox.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <unistd.h>

using namespace orvane::online;
using namespace orvane::test;

/*  Community installs end to end: the loopback site serves the package, the installer writes
    real files under the sandbox's community root and its private temporary folder.
*/
namespace
{
using Response = LoopbackHttpsServer::Response;
using Phase = CommunityInstallPhase;

const juce::String base = "https://fernquartz.com/wp-json/fernquartz/orvane/v1";
const std::string apiPath = "/wp-json/fernquartz/orvane/v1";
// The last part but one is the slug of the catalogue detail used throughout, so a change of that
// slug has to be made here too.
const std::string glassPath = apiPath + "/presets/glass/download";
const juce::String noStream = "Community package download failed. Check connection or server delivery flag.";
const juce::String sizeBound = "Downloaded package exceeds the supported size bound.";
const juce::String hashMismatch = "Downloaded Community package failed SHA256 verification.";

// Passes the size explicitly, because a ZIP contains zero bytes at which a plain C string would
// end.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** The Glass package with a preset large enough to arrive in several pieces. */
std::string glassPackage()
{
    // Entry 1 is the preset. The padding sits in an XML comment, so the document stays
    // well-formed, and the entry is stored without compression; deflated, 200,000 equal letters
    // would shrink to almost nothing and arrive in one piece.
    auto entries = glassEntries();
    entries[1].data = glassPreset + "<!--" + std::string (200000, 'p') + "-->";
    entries[1].deflate = false;
    return bytesOf (makeZip (entries));
}

juce::String sha256Of (const std::string& bytes)
{
    return juce::SHA256 (bytes.data(), bytes.size()).toHexString();
}

// Puts the content type first and keeps the given headers in their order after it. The length is
// left to the server unless a test overrides it.
Response package (std::string bytes, std::vector<std::pair<std::string, std::string>> headers = {})
{
    headers.insert (headers.begin(), { "Content-Type", "application/zip" });
    return { 200, std::move (headers), std::move (bytes) };
}

class CommunityDownload : public ::testing::Test
{
protected:
    // Runs before the members are destroyed. The time-outs and the hook would otherwise carry over
    // into the next test, and release() lets exchanges that are still held end before the server
    // goes.
    ~CommunityDownload() override
    {
        setCommunityDownloadTimeoutsForTesting (0, 0);
        setCommunityInstallStepHookForTesting ({});
        server.release();
    }

    /** One install on this thread, its progress collected. */
    CommunityInstallResult run (const DetailResponse& detail = glassDetail(), const juce::String& baseUrl = base)
    {
        // The cancellation is required by the call but not triggered here. The progress of an
        // earlier run is dropped, so the list describes the latest run only.
        orvane::platform::HttpsCancellation cancellation;
        progress.clear();
        return runCommunityInstall (detail, baseUrl, [this] (const CommunityInstallProgress& p) { progress.push_back (p); }, cancellation);
    }

    /** What the private download folder holds. */
    static juce::StringArray downloads()
    {
        // An empty list means that the folder is empty or was never created; the tests accept both
        // as "nothing left behind".
        return treeOf (orvane::platform::getPrivateTempFolder().getChildFile ("CommunityDownloads"));
    }

    // Has to be the first member: the root below is worked out while the fixture is being built
    // and must already point into the sandbox.
    const TestSandbox sandbox;
    const juce::File root = orvane::getCommunityPresetsFolder();
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    std::vector<CommunityInstallProgress> progress;
};
} // namespace

//==============================================================================
TEST (CommunityDownloadAddresses, TheDownloadAddressAndTheDigestHeaders)
{
    // Fills the three fields that can name the item in the address. The package id is set as well,
    // to show that it does not take part.
    const auto withIds = [] (juce::String slug, juce::int32 id, juce::String presetId)
    {
        DetailResponse d;
        d.slug = slug;
        d.id = id;
        d.delivery.presetId = presetId;
        d.delivery.packageId = "pkg";
        return d;
    };

    // The slug wins over the id, then a positive id over the preset id. So slug "deep pad" with id
    // 7 gives deep%20pad, no slug gives 7, and id 0 falls through to "p/1", whose slash is escaped
    // to stay within one path segment. With none of them the segment is empty.
    EXPECT_EQ (CommunityPresetInstaller::buildDownloadUrl (base + "//", withIds ("deep pad", 7, "p")), base + "/presets/deep%20pad/download");
    EXPECT_EQ (CommunityPresetInstaller::buildDownloadUrl (base, withIds ({}, 7, "p")), base + "/presets/7/download");
    EXPECT_EQ (CommunityPresetInstaller::buildDownloadUrl (base, withIds ({}, 0, "p/1")), base + "/presets/p%2F1/download");
    EXPECT_EQ (CommunityPresetInstaller::buildDownloadUrl (base, withIds ({}, -3, {})), base + "/presets//download");
    EXPECT_EQ (CommunityPresetInstaller::getUserAgent(), "Orvane/2.3.0 (community-installer)");

    // 64 hexadecimal digits in mixed case, the length of a SHA-256 in hex; the expected values are
    // in lower case.
    const auto digest = juce::String::repeatedString ("aB", 32);
    const auto headers = [] (std::initializer_list<std::pair<const char*, juce::String>> pairs)
    {
        juce::StringPairArray h;

        for (const auto& [name, value] : pairs)
            h.set (name, value);

        return h;
    };

    // Header names match in any case and values are trimmed. The refused values are near misses:
    // 65 digits, 64 characters ending in a "g", and a "sha256:" prefix with 57 digits, which has
    // the right length but is not all hexadecimal.
    const std::pair<juce::StringPairArray, juce::String> cases[] = {
        { headers ({}), {} },
        { headers ({ { "x-sha256", "  " + digest + " " } }), digest.toLowerCase() },
        { headers ({ { "SHA256", "1" + digest.substring (1) }, { "X-Checksum-SHA256", digest } }), digest.toLowerCase() },
        { headers ({ { "X-SHA256", digest + "0" } }), {} },
        { headers ({ { "X-SHA256", digest.substring (1) + "g" } }), {} },
        { headers ({ { "X-SHA256", "sha256:" + digest.substring (7) } }), {} },
    };

    for (const auto& [given, expected] : cases)
        EXPECT_EQ (findResponseSha256 (given), expected) << given.getDescription();
}

TEST_F (CommunityDownload, AnItemIsDownloadedVerifiedAndInstalledEndToEnd)
{
    const auto bytes = glassPackage();
    server.respond (glassPath, package (bytes));

    // Of the arguments passed to the installer, only this service carries the base address.
    const CatalogService catalog (base);
    CommunityPresetInstaller installer;
    std::vector<CommunityInstallProgress> seen;
    std::optional<CommunityInstallResult> result;
    // Clears the earlier result first; otherwise the second install would stop waiting at once and
    // return the first one's outcome.
    const auto install = [&]
    {
        seen.clear();
        result.reset();
        installer.install (glassDetail(), catalog, [&] (const CommunityInstallProgress& p) { seen.push_back (p); },
                           [&] (const CommunityInstallResult& r) { result = r; });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return result.has_value(); }));
        return result.value_or (CommunityInstallResult {});
    };

    const auto first = install();

    const auto requests = server.getCapturedRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].line, "GET " + glassPath + " HTTP/1.1");
    EXPECT_EQ (requests[0].header ("User-Agent"), "Orvane/2.3.0 (community-installer)");
    EXPECT_EQ (requests[0].header ("Accept"), "application/zip, application/octet-stream, */*");

    // Downloading from nothing to the whole, then Verifying and Installing.
    const auto size = (juce::int64) bytes.size();
    // The opening report, at least two pieces, Verifying and Installing make five. Asserted,
    // because the elements are read directly below.
    ASSERT_GE (seen.size(), 5u);
    EXPECT_EQ (seen.front().phase, (int) Phase::Downloading);
    EXPECT_EQ (seen.front().message, "Downloading Community package...");
    EXPECT_EQ (seen.front().bytesDone, 0);
    EXPECT_EQ (seen.front().packageKey, glassKey);

    juce::int64 lastDone = 0;
    size_t pieces = 0;

    // Counts the downloading reports while checking them. The first has a total of 0, since no
    // response has told the length yet; later ones carry the declared size, and the bytes done may
    // not go backwards.
    for (; pieces < seen.size() && seen[pieces].phase == (int) Phase::Downloading; ++pieces)
    {
        EXPECT_GE (seen[pieces].bytesDone, lastDone);
        lastDone = seen[pieces].bytesDone;
        EXPECT_EQ (seen[pieces].bytesTotal, pieces == 0 ? 0 : size);
    }

    EXPECT_GT (pieces, 2u) << "one report per piece";
    EXPECT_EQ (lastDone, size);
    // Guards the two indexed reads that follow. The Installed phase does not appear among the
    // progress reports; it comes with the result.
    ASSERT_EQ (seen.size(), pieces + 2);
    EXPECT_EQ (seen[pieces].phase, (int) Phase::Verifying);
    EXPECT_EQ (seen[pieces].message, "Verifying Community package...");
    EXPECT_EQ (seen[pieces].bytesDone, size);
    EXPECT_EQ (seen[pieces + 1].phase, (int) Phase::Installing);
    EXPECT_EQ (seen[pieces + 1].message, "Installing into Community preset cache...");

    EXPECT_TRUE (first.ok);
    EXPECT_EQ (first.phase, (int) Phase::Installed);
    EXPECT_EQ (first.message, "Community preset installed.");
    EXPECT_EQ (first.sha256, sha256Of (bytes));
    EXPECT_EQ (first.presetFile, root.getChildFile (glassKey).getChildFile ("preset.orvpreset").getFullPathName());

    // The expected names have to be in sorted order, as the listing is. The staging folder stays
    // behind empty, and install_state.json is the installer's own addition to the three files of
    // the package.
    EXPECT_EQ (treeOf (root), strings ({ "_staging", glassKey, glassKey + "/install_state.json", glassKey + "/manifest.json",
                                         glassKey + "/preset.orvpreset", glassKey + "/preset.orvpreset.meta.json" }));
    const auto record = root.getChildFile (glassKey).getChildFile ("install_state.json").loadFileAsString();
    EXPECT_FALSE (record.containsChar ('\n'));
    // The order of the members is compared too, so inserting or moving one in the record fails
    // here.
    EXPECT_EQ (memberNames (record), installStateKeys);
    EXPECT_EQ (juce::JSON::parse (record)["sha256"].toString(), sha256Of (bytes));
    EXPECT_EQ (juce::JSON::parse (record)["source"].toString(), "community");
    EXPECT_EQ (downloads(), juce::StringArray()) << "the temporary package is gone";

    const auto second = install();
    EXPECT_TRUE (second.ok);
    EXPECT_EQ (second.message, "Community preset is already installed.");
    // The package is fetched again even though it is already installed; the second run recognises
    // that only after another request.
    EXPECT_EQ (server.getCapturedRequests().size(), 2u);
}

TEST_F (CommunityDownload, TheCatalogueDigestWinsThenTheFirstValidHeaderInOrder)
{
    const auto bytes = glassPackage();
    const auto right = sha256Of (bytes);
    // Has the form of a digest, 64 hexadecimal digits, so it is compared and found different
    // rather than treated as absent.
    const auto wrong = juce::String::repeatedString ("0", 64);

    struct Case
    {
        const char* what;
        juce::String catalogue;
        std::vector<std::pair<std::string, std::string>> headers;
        bool ok;
        bool chunked = false;
    };

    const auto h = [] (const juce::String& s) { return s.toStdString(); };

    // Where two headers compete, the one that should lose is sent first, so the outcome shows an
    // order of names and not of arrival. A malformed header is passed over for the next one, and
    // with no digest from either source the install goes through without a comparison.
    const Case cases[] = {
        { "the catalogue's digest beats a wrong header", right, { { "X-SHA256", h (wrong) } }, true },
        { "a wrong catalogue digest is not rescued by a right header", wrong, { { "X-SHA256", h (right) } }, false },
        { "X-SHA256 before X-Checksum-SHA256", {}, { { "X-Checksum-SHA256", h (right) }, { "X-SHA256", h (wrong) } }, false },
        { "X-Checksum-SHA256 before SHA256", {}, { { "SHA256", h (right) }, { "X-Checksum-SHA256", h (wrong) } }, false },
        { "SHA256 alone, in upper case", {}, { { "sha256", h (right.toUpperCase()) } }, true },
        { "a header that is no digest counts as absent", {}, { { "X-SHA256", "abc" }, { "SHA256", h (right) } }, true },
        { "no digest at all, and no declared length", {}, {}, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes what the previous case installed; otherwise a success would report "already
        // installed" instead of the expected message.
        root.getChildFile (glassKey).deleteRecursively();
        auto response = package (bytes, c.headers);
        response.chunked = c.chunked;
        server.respond (glassPath, response);

        auto detail = glassDetail();
        detail.delivery.sha256 = c.catalogue;
        const auto result = run (detail);

        ASSERT_GE (progress.size(), 2u);
        // Report 0 is sent before the response, so report 1 is the first that can know the length.
        // A chunked answer declares none, and the total stays 0.
        EXPECT_EQ (progress[1].bytesTotal, c.chunked ? 0 : (juce::int64) bytes.size()) << "the declared length, else 0";

        EXPECT_EQ (result.ok, c.ok);
        EXPECT_EQ (result.message, c.ok ? juce::String ("Community preset installed.") : hashMismatch);
        // A mismatch counts as an invalid package, not as a failed download: the bytes arrived in
        // full but are the wrong ones.
        EXPECT_EQ (result.phase, (int) (c.ok ? Phase::Installed : Phase::PackageInvalid));
        EXPECT_EQ (root.getChildFile (glassKey).isDirectory(), c.ok);
        EXPECT_EQ (downloads(), juce::StringArray());
    }
}

TEST_F (CommunityDownload, EveryFailedDownloadOrPackageLeavesTheRootAsItWasAndNoTemporaryFile)
{
    const auto bytes = glassPackage();
    const auto size = (juce::int64) bytes.size();

    auto bomb = glassEntries();
    // 200 << 20 is 209,715,200 bytes of zeros, while the entry declares 1,024. The declared size
    // therefore raises no objection, and the failure comes only during extraction, as
    // InstallFailed and not PackageInvalid.
    bomb[1].zeroBytes = 200 << 20;
    bomb[1].declaredSize = 1024;
    auto traversal = glassEntries();
    traversal[1].name = "../preset.orvpreset";
    auto link = glassEntries();
    // In a ZIP the Unix file mode sits in the upper 16 bits of the external attributes, and octal
    // 0120777 is a symbolic link with full permissions. The unsigned suffix keeps the shift from
    // overflowing a signed int.
    link[1].attributes = 0120777u << 16;

    const auto withSize = [] (juce::int64 sizeBytes) { auto d = glassDetail(); d.delivery.sizeBytes = sizeBytes; return d; };
    const auto undeclared = [] (Response r) { r.sendContentLength = false; return r; };
    // With pieces of 4,096 bytes, a break after 5,000 falls inside the second piece, so the
    // transfer ends neither at its start nor on a piece boundary.
    const auto chunked = [] (Response r) { r.chunked = true; r.chunkBytes = 4096; return r; };
    const auto dropped = [] (Response r) { r.dropAfterBytes = 5000; return r; };
    const auto stalled = [] (Response r) { r.stallAfterBytes = 5000; return r; };

    DetailResponse noKey;
    // Only the delivery's package id is changed. The slug still leads to the Glass package, so the
    // download succeeds and the mismatch appears when its manifest is compared.
    auto otherPackage = glassDetail();
    otherPackage.delivery.packageId = "community-ada-other-0123456789abcdef";
    const auto redirect = [] (const std::string& to) { return Response { 302, { { "Location", to } }, {} }; };

    // The last two members have defaults, so only the cases with another base address or without a
    // request need to spell them out.
    struct Case
    {
        const char* what;
        DetailResponse detail;
        std::optional<Response> response;   // at the Glass path; none: the site's 404
        Phase phase;
        juce::String message;
        juce::String baseUrl = base;
        bool requested = true;
    };

    // 52,428,801 is one byte more than 50 MiB, and size - 1 makes the real package one byte too
    // long for its catalogue entry. That excess is tried with a declared length, without one and
    // in chunks, and has to be refused in the same way each time.
    const Case cases[] = {
        { "no key", noKey, package (bytes), Phase::InstallFailed, "Community preset has no stable package id.", base, false },
        { "a base outside the address rule", glassDetail(), package (bytes), Phase::DownloadFailed, noStream,
          "http://fernquartz.com/wp-json/fernquartz/orvane/v1", false },
        { "404", glassDetail(), std::nullopt, Phase::DownloadFailed, "Community package endpoint returned HTTP 404." },
        { "an empty 200", glassDetail(), package ({}), Phase::DownloadFailed, "Downloaded Community package is empty." },
        { "oversize by its header", glassDetail(), Response { 200, { { "Content-Length", "52428801" } }, "PK" }, Phase::PackageInvalid, sizeBound },
        { "oversize by the catalogue's size, declared", withSize (size - 1), package (bytes), Phase::PackageInvalid, sizeBound },
        { "oversize by the catalogue's size, counted", withSize (size - 1), undeclared (package (bytes)), Phase::PackageInvalid, sizeBound },
        { "oversize by the catalogue's size, chunked", withSize (size - 1), chunked (package (bytes)), Phase::PackageInvalid, sizeBound },
        { "dropped mid-body", glassDetail(), dropped (package (bytes)), Phase::DownloadFailed, noStream },
        { "dropped mid-body, chunked", glassDetail(), dropped (chunked (package (bytes))), Phase::DownloadFailed, noStream },
        { "a server that stops sending", glassDetail(), stalled (package (bytes)), Phase::DownloadFailed, noStream },
        { "a bomb: 1 KiB declared, 200 MiB inside", glassDetail(), package (bytesOf (makeZip (bomb))), Phase::InstallFailed,
          "Could not extract the verified Community package." },
        { "a traversal path", glassDetail(), package (bytesOf (makeZip (traversal))), Phase::PackageInvalid,
          "Community package contains an unsafe ZIP path: ../preset.orvpreset" },
        { "a symbolic link", glassDetail(), package (bytesOf (makeZip (link))), Phase::PackageInvalid,
          "Community package contains a link or non-regular file." },
        { "another package's identity", otherPackage, package (bytes), Phase::PackageInvalid,
          "Downloaded Community package identity does not match the selected catalog row." },
        { "a redirect off the site", glassDetail(), redirect ("https://fernquartz.example/evil.orvshare"), Phase::DownloadFailed,
          "Community package endpoint returned HTTP 302." },
        { "a redirect to plain http", glassDetail(), redirect ("http://fernquartz.com" + apiPath + "/hop1"), Phase::DownloadFailed,
          "Community package endpoint returned HTTP 302." },
        { "four redirects", glassDetail(), redirect ("https://fernquartz.com" + apiPath + "/hop1"), Phase::DownloadFailed,
          "Community package endpoint returned HTTP 302." },
    };

    // The hops serve two routes: starting at hop1 takes four redirects to the package, starting at
    // hop2 takes three. The third hop lies on the www host, which the redirect rule accepts as the
    // same site.
    server.respond (apiPath + "/hop1", redirect ("https://fernquartz.com" + apiPath + "/hop2"));
    server.respond (apiPath + "/hop2", redirect ("https://www.fernquartz.com" + apiPath + "/hop3"));
    server.respond (apiPath + "/hop3", redirect ("https://fernquartz.com" + apiPath + "/hop4"));
    server.respond (apiPath + "/hop4", package (bytes));
    // Shortens the wait, so the case of the server that stops sending fails soon and not at the
    // normal stall limit.
    setCommunityDownloadTimeoutsForTesting (300, 10000);

    // Created beforehand so that one expected listing fits all cases, including those that fail
    // before the installer would need the folder.
    ASSERT_TRUE (root.getChildFile ("_staging").createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        server.respond (glassPath, c.response.value_or (Response { 404, {}, "not found" }));
        const auto requestsBefore = server.getRequests().size();

        const auto result = run (c.detail, c.baseUrl);

        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.phase, (int) c.phase);
        EXPECT_EQ (result.message, c.message);
        // Asks only whether anything was sent, not how much, because the redirect cases make
        // several requests. The missing key and the refused base must fail before the first one.
        EXPECT_EQ (server.getRequests().size() > requestsBefore, c.requested);
        EXPECT_EQ (treeOf (root), strings ({ "_staging" }));
        EXPECT_EQ (downloads(), juce::StringArray());
    }

    // Three redirects within the rule are followed.
    server.respond (glassPath, redirect ("https://fernquartz.com" + apiPath + "/hop2"));
    const auto followed = run();
    EXPECT_TRUE (followed.ok) << followed.message;
    // The last request shows that the chain was followed to its end, where the package is.
    EXPECT_EQ (server.getCapturedRequests().back().line, "GET " + apiPath + "/hop4 HTTP/1.1");
}

TEST_F (CommunityDownload, CancelStopsTheTransferAtOnceAndDeliversNothing)
{
    auto held = package (glassPackage());
    // Keeps a transfer open for as long as the test needs, after enough bytes for it to have
    // begun.
    held.stallAfterBytes = 5000;
    server.respond (glassPath, held);

    auto other = glassDetail();
    other.slug = "other";
    other.delivery.packageId = other.packageId = "community-ada-other-0123456789abcdef";
    auto otherEntries = glassEntries();
    // The replacement is case-sensitive, so it changes the package id and leaves the title "Glass"
    // alone. The id then matches the one in the detail above, without which the package would be
    // refused for its identity.
    otherEntries[0].data = glassManifest.replace ("glass", "other").toStdString();
    server.respond (apiPath + "/presets/other/download", package (bytesOf (makeZip (otherEntries))));

    const CatalogService catalog (base);
    std::vector<juce::String> keys;
    std::vector<CommunityInstallResult> results;
    // Records the key of each report, which tells a late report of a replaced install from one of
    // its successor.
    const auto start = [&] (CommunityPresetInstaller& installer, const DetailResponse& detail)
    {
        installer.install (detail, catalog, [&] (const CommunityInstallProgress& p) { keys.push_back (p.packageKey); },
                           [&] (const CommunityInstallResult& r) { results.push_back (r); });
    };

    {
        CommunityPresetInstaller installer;
        start (installer, glassDetail());
        ASSERT_TRUE (server.waitForRequests (1));
        // The request alone does not prove that reports reach this thread; waiting for one makes
        // sure that cancel() meets a running transfer.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! keys.empty(); })) << "the transfer is under way";

        // The transfer would end only at the installer's stall limit (30 s).
        const auto began = juce::Time::getMillisecondCounterHiRes();
        installer.cancel();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, orvane::test::promptLimitMs);

        // A newer install supersedes a running one: only its reports arrive.
        keys.clear();
        start (installer, glassDetail());
        // Server counts are cumulative: the cancelled transfer was the first request, this is the
        // second. Waiting for it ensures that the next install replaces one that is really
        // running.
        ASSERT_TRUE (server.waitForRequests (2));
        start (installer, other);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
        // Leaves time for stray reports or a second result before the counts are checked.
        pumpMessagesUntil ([] { return false; }, 200);

        ASSERT_EQ (results.size(), 1u);
        EXPECT_TRUE (results[0].ok) << results[0].message;
        EXPECT_EQ (results[0].packageKey, other.delivery.packageId);

        for (const auto& key : keys)
            EXPECT_EQ (key, other.delivery.packageId);

        // Destroyed mid-transfer, it waits for its worker and delivers nothing.
        keys.clear();
        start (installer, glassDetail());
        // The fourth request, after the cancelled, the replaced and the completed install. The
        // scope then ends with this transfer stalled.
        ASSERT_TRUE (server.waitForRequests (4));
    }

    pumpMessagesUntil ([] { return false; }, 300);
    // Still the single result of the other package: neither the cancelled, the replaced nor the
    // destroyed install has added one.
    EXPECT_EQ (results.size(), 1u);
    EXPECT_FALSE (root.getChildFile (glassKey).exists());
    EXPECT_EQ (downloads(), juce::StringArray());
}

TEST_F (CommunityDownload, AnInstallKilledAtAnyStepLeavesNoFolderForTheKeyOrACompleteOne)
{
    // Must stay alive for the whole loop, as each round starts a child that has to use this
    // sandbox and not one of its own.
    const SharedSandboxDeathTests deathTests (sandbox);
    const auto bytes = glassPackage();
    server.respond (glassPath, package (bytes));
    const auto folder = root.getChildFile (glassKey);

    // Listed in the order in which an install reaches them. Only the last lies after the rename
    // that makes the folder appear under its key.
    const std::pair<CommunityInstallStep, const char*> steps[] = {
        { CommunityInstallStep::downloading, "during the download" },
        { CommunityInstallStep::validated, "after validation" },
        { CommunityInstallStep::extracting, "mid-extraction" },
        { CommunityInstallStep::recorded, "after the record was written" },
        { CommunityInstallStep::published, "after the rename" },
    };

    for (const auto& [step, what] : steps)
    {
        SCOPED_TRACE (what);

        // The child works in this sandbox, served as this test is; it stops dead at the step.
        EXPECT_EXIT (
            {
                setCommunityInstallStepHookForTesting ([at = step] (CommunityInstallStep reached)
                                                       {
                                                           // SIGKILL cannot be caught, so no destructor or
                                                           // clean-up runs in the child. The hook is set there
                                                           // only, which leaves the parent's later install
                                                           // unaffected. If the step is not reached, the child
                                                           // exits with 0 and the expectation of a signal
                                                           // fails.
                                                           if (reached == at)
                                                               ::kill (::getpid(), SIGKILL);
                                                       });
                run();
                std::_Exit (0);
            },
            ::testing::KilledBySignal (SIGKILL), "");

        // The folder on disk, the installed check and the preset listing must agree: absent for
        // the first four steps, complete after the rename. A folder that exists without being
        // listed would be a half-finished install.
        const bool published = step == CommunityInstallStep::published;
        EXPECT_EQ (folder.exists(), published);
        EXPECT_EQ (isCommunityItemInstalled (glassDetail()), published);

        juce::StringArray reasons;
        const auto listed = orvane::listInstalledCommunityPresets (&reasons);
        ASSERT_EQ (listed.size(), published ? 1u : 0u) << reasons.joinIntoString ("; ");

        // What the killed install left behind goes with the next install of the key.
        const auto again = run();
        // Runs in the parent without the hook and so completes. After a kill at the last step it
        // finds the item already installed; after the others it installs afresh.
        EXPECT_TRUE (again.ok) << again.message;
        EXPECT_EQ (again.message, published ? "Community preset is already installed." : "Community preset installed.");
        EXPECT_EQ (treeOf (folder), strings ({ "install_state.json", "manifest.json", "preset.orvpreset", "preset.orvpreset.meta.json" }));
        // The staging folder may remain, but nothing of the killed install may be left inside it
        // or in the download folder.
        EXPECT_EQ (treeOf (root.getChildFile ("_staging")), juce::StringArray());
        EXPECT_EQ (downloads(), juce::StringArray());

        // Each step has to start without the item; a leftover folder would make the next round's
        // check for its absence fail.
        folder.deleteRecursively();
    }
}
