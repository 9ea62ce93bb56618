/*
 * Runs paid pack installs against a loopback HTTPS server and judges each by the returned state,
 * code and message, the requests the server recorded, and what is left on disk. The fixture builds
 * versions 1.0.0 and 1.1.0 of one pack under one id, so a test can lay down the old one with
 * writeTree, serve the new one, install it and ask which version survived. Some tests install
 * synchronously through run(); others use the PaidPresetPackInstaller object, whose callbacks
 * arrive while the test pumps messages. The last test kills a child process at a chosen step and
 * lets the parent recover the folder.
 */
#include "PurchasedPackFixture.h"
#include "LoopbackHttpsServer.h"
#include "Online/PaidPresetPackInstaller.h"
#include "Support/MessagePump.h"
#include "Support/SharedSandboxDeathTests.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

using namespace orvane::online;
using namespace orvane::test;

/*  Paid pack installs end to end: the loopback site serves the packages, the installer writes
    real files under the sandbox's purchased root, and installs are stopped dead at each step.
*/
namespace
{
using Response = LoopbackHttpsServer::Response;
using State = PaidPackInstallState;

const juce::String base = "https://fernquartz.com/wp-json/fernquartz/orvane/v1";
// This is the path part of base, and the two must change together: the installer builds its
// addresses from base, while the server's answers are registered under this path.
const std::string apiPath = "/wp-json/fernquartz/orvane/v1";
// The install test searches the sandbox's files for this text, so it must be a string that would
// not turn up in them by chance.
const juce::String credential = "c2ZoefS0ROByyq69CEN0rx==";

// Copies by pointer and size, because a package is binary and a copy that stopped at the first
// zero byte would cut it short.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Leaves out the host, as the same string serves both to register an answer and to check the
// request line. An item with the id "a" gives apiPath + "/presets/a/download".
std::string pathOf (const PackFixtureItem& item)
{
    return apiPath + "/presets/" + item.packageId.toStdString() + "/download";
}

// The good answer, with the content type the installer names in its Accept header. Failure cases
// start from this and change one thing, so the change alone explains the result.
Response packageResponse (const PackFixtureItem& item)
{
    return { 200, { { "Content-Type", "application/vnd.fernquartz.orvshare+zip" } }, bytesOf (item.package) };
}

class PaidPackInstall : public ::testing::Test
{
protected:
    ~PaidPackInstall() override
    {
        // The hook is set through a free function and would outlive the fixture, so it is cleared
        // here; one left behind could fire during a later test's install.
        setPaidPackInstallStepHookForTesting ({});
        setPaidPackDownloadTimeoutsForTesting (0, 0);
        // A destructor's body runs before the members are destroyed, so the server still exists at
        // this point.
        server.release();
    }

    /** Serves every package of the pack, the third one changed when a change is given. */
    void serve (const PurchasedPackFixture& pack, const std::function<void (Response&)>& changeThird = {})
    {
        for (size_t i = 0; i < pack.items.size(); ++i)
        {
            auto response = packageResponse (pack.items[i]);

            // Index 2 is the third item. Items are fetched in order, so two downloads have already
            // succeeded when the changed answer arrives, and the failure has staged work to clean
            // up. A pack of fewer than three items is served unchanged.
            if (i == 2 && changeThird)
                changeThird (response);

            // A test may serve the same paths again, and relies on the later answer replacing the
            // earlier one.
            server.respond (pathOf (pack.items[i]), response);
        }
    }

    /** One install on this thread, its progress collected. */
    PaidPackInstallResult run (const PurchasedPackFixture& pack, const juce::String& credentialToSend = credential)
    {
        // The cancellation is new for each call and is not triggered here, so the install ends by
        // its own result. Clearing progress means it describes the latest run only.
        orvane::platform::HttpsCancellation cancellation;
        progress.clear();
        return runPaidPackInstall (pack.manifest, pack.metadataText, base, credentialToSend,
                                   [this] (const PaidPackInstallProgress& p) { progress.push_back (p); }, cancellation);
    }

    juce::File live() const { return getPurchasedPackFolder (packId); }

    /** The version the live folder holds, fully verified; "none" or the failure otherwise. */
    juce::String installedVersion() const
    {
        // Checked first, so that an absent folder reads as "none" and not as a load error.
        if (! live().exists())
            return "none";

        orvane::store::PresetPackManifest manifest;
        juce::String error;
        // On failure the error text takes the place of the version, so a damaged folder fails the
        // caller's comparison and shows the reason in the test output.
        return loadPurchasedPack (live(), manifest, &error, true, {}) ? manifest.packVersion : error;
    }

    /** Everything in the root but the live folder (staging, previous, journals). */
    juce::StringArray leftovers() const
    {
        juce::StringArray names;

        // Looks at direct children only, so a leftover folder counts once, under its own name. A
        // root that does not exist gives an empty list.
        for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (file != live())
                names.add (file.getFileName());

        return names;
    }

    // Callers do not pass ok, because it must be true exactly when the state is Installed. The
    // checks are EXPECT, so one mismatch does not hide the others.
    static void expectResult (const PaidPackInstallResult& result, State state, const juce::String& code, const juce::String& message)
    {
        EXPECT_EQ (result.state, (int) state);
        EXPECT_EQ (result.ok, state == State::Installed);
        EXPECT_EQ (result.code, code);
        EXPECT_EQ (result.message, message);
    }

    // The key and the pack's id follow from the sandbox, so that a death test's child, which
    // builds this fixture again in the same sandbox, signs and installs the same pack.
    const TestSandbox sandbox;
    // Members are initialised in the order they are declared, and that order matters: the key, the
    // id and the root need the sandbox, the packs need the key and the id, and the opener needs
    // the server.
    const TestSigner signer { true, sandbox.getRoot().string() };
    // Installs of the same pack id wait for one another, even across processes. Deriving the id
    // from the sandbox path keeps test runs in different sandboxes from holding each other up.
    const juce::String packId = "paid-" + juce::String::toHexString ((juce::int64) std::hash<std::string>() (sandbox.getRoot().string())).toLowerCase();
    const juce::File root = getPurchasedPresetsFolder();
    const PurchasedPackFixture oldPack { signer, packId, 5, "1.0.0" };
    const PurchasedPackFixture newPack { signer, packId, 5, "1.1.0" };
    LoopbackHttpsServer server;
    // While this is in place, the installer's requests for the host in base reach the loopback
    // server.
    ScopedHttpsOpener opener { server.makeOpener() };
    std::vector<PaidPackInstallProgress> progress;
};
} // namespace

//==============================================================================
TEST (PaidPackGates, TheVersionGateReadsBoundedNumbersAndTheCredentialIsPrintableAscii)
{
    const std::pair<const char*, bool> minimums[] = {
        { "2.3.0", true }, { "2.3", true }, { "2.3.0.9", true }, { "2", true }, { "", true }, { "2.2.99", true }, { "1.99999999999999999999", true },
        { "2.3.1-beta", false }, { "2.3.1", false }, { "2.4", false }, { "3", false }, { "99999999999999999999.0.0", false },
        { "2.3.0-rc.1", true }, { "2.03.0", true }, { "2.3.x", true },
    };

    for (const auto& [minimum, supported] : minimums)
        EXPECT_EQ (PaidPresetPackInstaller::isClientVersionSupported (minimum, "2.3.0"), supported) << minimum;

    // The same bound on the client's side: however large its last part, 2.2 stays below 2.3.
    EXPECT_FALSE (PaidPresetPackInstaller::isClientVersionSupported ("2.3.0", "2.2.99999999999999999999"));

    // The credential goes into a request header, where a line break would end the line and start
    // another. Spaces, tabs, non-ASCII characters and the delete character 0x7f are refused as
    // well.
    const juce::String refused[] = { "", "tok en", "tok\r\nX-Injected: 1", "tok\n", "tok\t", juce::String::fromUTF8 ("t\xc3\xb6k"), "tok\x7f" };

    for (const auto& bad : refused)
        EXPECT_FALSE (PaidPresetPackInstaller::isCredentialAcceptable (bad)) << bad;

    // "!" is 0x21 and "~" is 0x7e, so both ends of the accepted range are covered.
    EXPECT_TRUE (PaidPresetPackInstaller::isCredentialAcceptable ("!~aZ09+/="));

    // Slashes at the end of the base are dropped, so exactly one stands before "presets".
    EXPECT_EQ (PaidPresetPackInstaller::buildDownloadUrl (base + "//", "pack.one_2"), base + "/presets/pack.one_2/download");
    EXPECT_EQ (PaidPresetPackInstaller::getUserAgent(), "Orvane/2.3.0 (paid-pack-installer)");

    // This build has no source for the credential.
    EXPECT_EQ (getPaidPackAccessCredential(), juce::String());
    EXPECT_FALSE (isPaidPackInstallAvailable());
}

TEST_F (PaidPackInstall, ARefusedClientOrCredentialTouchesNothingAndSendsNothing)
{
    // Served even though nothing should be fetched: a bad credential that got past its gate would
    // then be answered, and the checks at the end would show it.
    serve (oldPack);
    // The minimum client here is 2.3.1-beta, which the gate refuses for client 2.3.0.
    const PurchasedPackFixture newer { signer, packId, 1, "2.0.0", 0, "2.3.1-beta" };
    expectResult (run (newer), State::UnsupportedClient, "unsupported_client", "This pack requires a newer ORVANE version.");

    for (const juce::String& bad : { juce::String(), juce::String ("tok\r\nX-Injected: 1") })
    {
        const auto result = run (oldPack, bad);
        expectResult (result, State::DownloadFailed, "authentication_failed", "Could not authorize this pack download.");
        // The pack id is filled in even when the install is refused this early, so a caller can
        // tell which pack the result belongs to.
        EXPECT_EQ (result.packId, packId);
    }

    // The gates come before any folder is created or any connection is opened. A check moved
    // behind either step would fail here.
    EXPECT_FALSE (root.exists());
    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_TRUE (progress.empty());
}

TEST_F (PaidPackInstall, AFiveItemPackInstallsLoadsAndIsNotDownloadedAgain)
{
    serve (oldPack);
    PaidPresetPackInstaller installer;
    std::vector<PaidPackInstallResult> results;
    std::vector<PaidPackInstallProgress> posted;
    // Runs one install through the asynchronous interface and returns its result. The lists are
    // cleared first, so afterwards they describe this install alone.
    const auto install = [&] (const PurchasedPackFixture& pack)
    {
        results.clear();
        posted.clear();
        installer.install (pack.manifest, pack.metadataText, base, credential, [&] (const auto& p) { posted.push_back (p); },
                           [&] (const auto& r) { results.push_back (r); });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
        // The condition is never true, so this pumps for the full 50 ms. A result delivered twice
        // would arrive in that time and fail the count below.
        pumpMessagesUntil ([] { return false; }, 50);
        EXPECT_EQ (results.size(), 1u);
        // EXPECT does not stop the function, so an empty list must be handled here before the
        // first element is read.
        return results.empty() ? PaidPackInstallResult() : results[0];
    };

    const auto first = install (oldPack);
    expectResult (first, State::Installed, {}, "Purchased preset pack installed.");
    EXPECT_EQ (first.packId, packId);
    EXPECT_EQ (installedVersion(), "1.0.0");
    EXPECT_EQ (leftovers(), juce::StringArray());

    // Exactly the three extra header lines, to the item's address.
    const auto requests = server.getCapturedRequests();
    // ASSERT, because the loop uses the request index to pick an item from the pack.
    ASSERT_EQ (requests.size(), 5u);

    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ (requests[i].line, "GET " + pathOf (oldPack.items[i]) + " HTTP/1.1");
        EXPECT_EQ (requests[i].header ("Accept"), "application/vnd.fernquartz.orvshare+zip");
        EXPECT_EQ (requests[i].header ("Authorization"), "Orvane-Content " + credential.toStdString());
        EXPECT_EQ (requests[i].header ("User-Agent"), "Orvane/2.3.0 (paid-pack-installer)");
    }

    // Progress: downloading and verifying each item in turn, then installing.
    juce::int64 total = 0;

    for (const auto& item : oldPack.items)
        total += (juce::int64) item.package.getSize();

    ASSERT_FALSE (posted.empty());
    bool sawThird = false;

    for (const auto& p : posted)
    {
        EXPECT_EQ (p.itemCount, 5);
        EXPECT_EQ (p.bytesTotal, total);

        // itemIndex counts from zero, so 2 is the third item.
        if (p.state == (int) State::Downloading && p.itemIndex == 2)
            sawThird = true;
    }

    EXPECT_TRUE (sawThird);
    EXPECT_EQ (posted.back().state, (int) State::Installing);
    // While installing, the index equals the item count, one past the last item's index of 4.
    EXPECT_EQ (posted.back().itemIndex, 5);
    EXPECT_EQ (posted.back().bytesDone, total);
    EXPECT_EQ (posted.back().text, "Installing purchased preset pack...");
    EXPECT_EQ (posted.front().text, "Downloading purchased presets...");

    // The same version again downloads nothing.
    expectResult (install (oldPack), State::Installed, {}, "Preset pack is already installed.");
    // The server's count runs on from the first install, so 5 still means that no new request was
    // made.
    EXPECT_EQ (server.getRequests().size(), 5u);

    // An update replaces it whole, and leaves nothing of the old version.
    serve (newPack);
    expectResult (install (newPack), State::Installed, {}, "Purchased preset pack installed.");
    EXPECT_EQ (installedVersion(), "1.1.0");
    EXPECT_EQ (leftovers(), juce::StringArray());

    // The credential reached no file.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (sandbox.getRoot().string()), true, "*", juce::File::findFiles))
        EXPECT_FALSE (entry.getFile().loadFileAsString().contains (credential)) << entry.getFile().getFullPathName();
}

TEST_F (PaidPackInstall, EveryFailedDownloadLeavesTheLivePackAndNoStagingFolder)
{
    const auto& third = newPack.items[2];
    const auto size = (long) third.package.getSize();
    const juce::String downloadFailed = "Purchased preset download failed.";

    // Replaces all headers with a single content type. The returned function holds its own copy of
    // the type, because it runs after withType has returned.
    const auto withType = [] (std::string type)
    {
        return [type] (Response& r) { r.headers = { { "Content-Type", type } }; };
    };

    // One change to the third package's answer, and the result that must follow from it.
    struct Case
    {
        const char* what;
        std::function<void (Response&)> change;
        State state;
        juce::String code, message;
    };

    // Some changes are there to get past the simpler checks. The long chunked body carries two
    // extra bytes while its Content-Length still names the right size, so the bytes themselves
    // must be counted. The wrong digest flips one bit and keeps the length, so only the hash can
    // reveal it. The content type is matched by case, which refuses "APPLICATION/ZIP", but a
    // parameter after the semicolon is allowed, as the last case shows.
    const Case cases[] = {
        { "a redirect", [] (Response& r) { r = { 302, { { "Location", base.toStdString() + "/x" } }, {} }; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "401", [] (Response& r) { r.status = 401; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "403", [] (Response& r) { r.status = 403; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "429", [] (Response& r) { r.status = 429; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "APPLICATION/ZIP", withType ("APPLICATION/ZIP"), State::DownloadFailed, "download_failed", downloadFailed },
        { "text/html", withType ("text/html"), State::DownloadFailed, "download_failed", downloadFailed },
        { "no type", [] (Response& r) { r.headers.clear(); }, State::DownloadFailed, "download_failed", downloadFailed },
        { "the type first, lost by the stream", [] (Response& r) { r.leadWithServerHeader = false; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "gzip encoding", [] (Response& r) { r.headers.push_back ({ "Content-Encoding", "gzip" }); }, State::DownloadFailed, "download_failed", downloadFailed },
        { "another length", [] (Response& r) { r.body.pop_back(); }, State::DownloadFailed, "download_failed", downloadFailed },
        { "a chunked body longer than the item", [size] (Response& r) { r.body += "xx"; r.chunked = true; r.headers.push_back ({ "Content-Length", std::to_string (size) }); },
          State::DownloadFailed, "download_failed", downloadFailed },
        { "a chunked body without a length", [] (Response& r) { r.chunked = true; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "a connection dropped mid-body", [size] (Response& r) { r.dropAfterBytes = size / 2; }, State::DownloadFailed, "download_failed", downloadFailed },
        { "a wrong digest", [] (Response& r) { r.body[r.body.size() / 2] ^= 0x20; }, State::VerificationFailed, "hash_mismatch", "Purchased preset integrity verification failed." },
        { "application/zip; charset=x", withType ("application/zip; charset=x"), State::Installed, {}, "Purchased preset pack installed." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from 1.0.0 alone, so nothing left by the case before can satisfy the
        // checks below.
        ASSERT_TRUE (! root.exists() || root.deleteRecursively());
        oldPack.writeTree (live());
        serve (newPack, c.change);

        expectResult (run (newPack), c.state, c.code, c.message);
        // installedVersion() verifies the folder in full, so "1.0.0" means the old pack is still
        // intact and not merely present.
        EXPECT_EQ (installedVersion(), c.state == State::Installed ? "1.1.0" : "1.0.0");
        EXPECT_EQ (leftovers(), juce::StringArray());
    }

    // Packages the manifest names truly (size and digest) that fail their check or inflate past
    // what they declare.
    struct Bad
    {
        const char* what;
        PackageEdit edit;
        juce::String message;
    };

    // The edit receives each package's number, counted from 1, and its entries; entry 0 is the
    // package's own manifest. Size and digest are right for both packages, so the download
    // succeeds and the refusal must come from the contents. In the second case an entry declares
    // 10 bytes fewer than it holds, so inflating it runs past the declared size.
    const Bad bad[] = {
        { "a community package", [] (int n, std::vector<Entry>& e) { if (n == 3) e[0].data = juce::String (purchasedPackageManifest ("package-3", "preset-3", "Pad 3")).replace ("official_premium", "community").toStdString(); },
          "Purchased preset package contract is invalid." },
        { "an entry inflating past its declared size", [] (int n, std::vector<Entry>& e) { if (n == 3) e[1].declaredSize = (juce::int64) e[1].data.size() - 10; },
          "Purchased preset extraction failed verification." },
    };

    for (const auto& b : bad)
    {
        SCOPED_TRACE (b.what);
        ASSERT_TRUE (root.deleteRecursively());
        oldPack.writeTree (live());
        const PurchasedPackFixture broken { signer, packId, 5, "1.1.0", 0, "2.3.0", b.edit };
        serve (broken);

        expectResult (run (broken), State::VerificationFailed, "package_invalid", b.message);
        EXPECT_EQ (installedVersion(), "1.0.0");
        EXPECT_EQ (leftovers(), juce::StringArray());
    }
}

TEST_F (PaidPackInstall, ASecondInstallOfThePackWaitsFiveSecondsForTheOtherProcess)
{
    serve (oldPack);
    PackLockHolderProcess other (packId);
    // Without the lock held elsewhere the install would simply succeed, so the test stops here if
    // the other process failed to take it.
    ASSERT_TRUE (other.holds());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    expectResult (run (oldPack), State::InstallFailed, "install_commit_failed", "This preset pack is already being installed.");
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    // The 100 ms below five seconds leave room for timer differences. The upper limit shows that
    // the wait really ends and does not go on until the other process lets go.
    EXPECT_GE (waited, 4900.0);
    EXPECT_LT (waited, PaidPresetPackInstaller::lockTimeoutMs + orvane::test::promptLimitMs) << "the wait ends with the lock's time-out";
    // The lock is taken before the first request, so an install that loses the wait downloads
    // nothing.
    EXPECT_TRUE (server.getRequests().empty());

    other.release();
    // The timed-out attempt leaves nothing behind that blocks the next one.
    expectResult (run (oldPack), State::Installed, {}, "Purchased preset pack installed.");
}

TEST_F (PaidPackInstall, CancelDuringASlowDownloadReturnsPromptlyRemovesTheStagingAndDeliversNothing)
{
    oldPack.writeTree (live());
    // The packages are made large so that the stall at 40000 bytes falls inside a body, with the
    // download still unfinished.
    const PurchasedPackFixture large { signer, packId, 2, "1.1.0", 200000 };

    // serve() would change only the third item, but here every answer has to stall.
    for (const auto& item : large.items)
    {
        auto response = packageResponse (item);
        response.stallAfterBytes = 40000;
        server.respond (pathOf (item), response);
    }

    // Counts progress and results together, since neither may arrive after a cancel. It is
    // declared outside the block because the callbacks refer to it and must not outlive it.
    int delivered = 0;
    {
        PaidPresetPackInstaller installer;

        for (int pass = 0; pass < 2; ++pass)
        {
            const auto before = server.getRequests().size();
            installer.install (large.manifest, large.metadataText, base, credential, [&] (const auto&) { ++delivered; },
                               [&] (const auto&) { ++delivered; });
            // Waiting for one request more than before ensures that the cancel meets a running
            // download and not an install that has yet to start. The short sleep lets the first
            // bytes arrive and the stall set in.
            ASSERT_TRUE (server.waitForRequests (before + 1));
            juce::Thread::sleep (100);

            // The second pass ends with the installer's destructor.
            if (pass == 1)
                break;

            // The stalled item would end only at the installer's stall limit (30 s).
            const auto started = juce::Time::getMillisecondCounterHiRes();
            installer.cancel();
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, orvane::test::promptLimitMs);
            // Looked at as soon as cancel() returns, so the staging folder must be gone by then
            // and not at some later time.
            EXPECT_EQ (leftovers(), juce::StringArray());
        }
    }

    // Messages were not pumped while the installs ran, so a callback already queued would run only
    // now and be counted.
    pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (delivered, 0);
    EXPECT_EQ (leftovers(), juce::StringArray());
    EXPECT_EQ (installedVersion(), "1.0.0");
}

TEST_F (PaidPackInstall, AnInstallKilledAtAnyStepIsRecoveredToTheOldVersionTheNewOneOrNone)
{
    const SharedSandboxDeathTests deathTests (sandbox);
    using Step = PaidPackInstallStep;
    serve (newPack);

    struct Case
    {
        Step step;
        const char* what;
        const char* afterUpdate;        // what recovery leaves of an update from 1.0.0
        const char* afterFirstInstall;  // and of a first install; empty: the step is not reached
    };

    // Up to the move in, an update goes back to 1.0.0, and from there on the new version is kept.
    // A first install differs at backup_moved: there is no old version to restore, so recovery
    // finishes the install with 1.1.0. It does not reach the move aside at all, having nothing to
    // move.
    const Case cases[] = {
        { Step::downloading, "mid-download", "1.0.0", "none" },
        { Step::extracting, "mid-extraction", "1.0.0", "none" },
        { Step::prepared, "after prepared", "1.0.0", "none" },
        { Step::movedAside, "after the move aside", "1.0.0", "" },
        { Step::backupMoved, "after backup_moved", "1.0.0", "1.1.0" },
        { Step::movedIn, "after the move in", "1.1.0", "1.1.0" },
        { Step::published, "after published", "1.1.0", "1.1.0" },
        { Step::committed, "after committed", "1.1.0", "1.1.0" },
    };

    for (const auto& c : cases)
    {
        for (const bool update : { true, false })
        {
            const juce::String expected = update ? c.afterUpdate : c.afterFirstInstall;

            if (expected.isEmpty())
                continue;

            SCOPED_TRACE (juce::String (c.what) + (update ? ", update" : ", first install"));
            ASSERT_TRUE (! root.exists() || root.deleteRecursively());

            if (update)
                oldPack.writeTree (live());

            // The child works in this sandbox, served as this test is; it stops dead at the step.
            EXPECT_EXIT (
                {
                    setPaidPackInstallStepHookForTesting ([at = c.step] (Step reached)
                                                          {
                                                              // SIGKILL cannot be caught, so no destructor or
                                                              // handler tidies up and the disk stays as a crash
                                                              // would leave it. If the step is never reached, the
                                                              // child exits normally with 0 and the check for the
                                                              // signal fails.
                                                              if (reached == at)
                                                                  ::kill (::getpid(), SIGKILL);
                                                          });
                    run (newPack);
                    std::_Exit (0);
                },
                ::testing::KilledBySignal (SIGKILL), "");

            // Must run before the version is read: after the move aside, for example, the live
            // folder is missing until recovery puts the old pack back.
            recoverPurchasedPackTransaction (packId, false);
            EXPECT_EQ (installedVersion(), expected);
            EXPECT_EQ (leftovers(), juce::StringArray());

            // And the next install completes from there.
            expectResult (run (newPack), State::Installed, {},
                          expected == "1.1.0" ? "Preset pack is already installed." : "Purchased preset pack installed.");
            // Both outcomes of recovery lead here: a recovered 1.1.0 is recognised and kept, while
            // 1.0.0 or an empty place gets a full install.
            EXPECT_EQ (installedVersion(), "1.1.0");
        }
    }
}
