/*
 * Drives the update coordinator through its checks against a loopback server and compares the
 * published snapshots, the stored state and the number of requests. Most tests follow one path:
 * serve a channel, make a coordinator, hold it with a lease, start a check, wait for the expected
 * status and then for the workers. The second wait matters, because the state file and the request
 * counts are settled once the workers have ended. A new coordinator on the same bench plays the
 * next process start, as the stored state and the clock stay with the bench.
 */
#include "UpdaterTestBench.h"
#include "Updater/UpdaterStateFile.h"

using namespace fernquartz::updater;
using orvane::test::UpdaterTestBench;

namespace
{
    // In seconds, the unit of the bench's clock and of the stored check time.
    constexpr int64_t day = 86400;
} // namespace

TEST (UpdaterCoordinator, OneCoordinatorPerProductWhileLeasesHoldIt)
{
    UpdaterTestBench bench;
    auto configuration = bench.configuration();
    // An id used by this test alone keeps its entry apart from coordinators that others acquire in
    // the same process.
    configuration.productId = "registry-test-a";

    auto first = ProductUpdaterCoordinator::acquire (configuration, bench.services());
    // The services are passed anew, yet the same coordinator comes back: the product id decides,
    // and the second call just adds a lease.
    auto second = ProductUpdaterCoordinator::acquire (configuration, bench.services());
    EXPECT_EQ (first.getCoordinator(), second.getCoordinator());
    EXPECT_EQ (first.getCoordinator()->getNumLeases(), 2);

    auto otherConfiguration = configuration;
    otherConfiguration.productId = "registry-test-b";
    const auto other = ProductUpdaterCoordinator::acquire (otherConfiguration, bench.services());
    EXPECT_NE (other.getCoordinator(), first.getCoordinator());

    // The moved-from lease must end up empty. If it still pointed at the coordinator, its
    // destruction would detach a second time and the count would fall too low.
    ProductUpdaterLease moved (std::move (second));
    EXPECT_EQ (second.getCoordinator(), nullptr);
    EXPECT_EQ (first.getCoordinator()->getNumLeases(), 2) << "a move detaches nothing";

    // Kept to look at the coordinator after both leases are gone. The count goes from 2 to 0 over
    // the next two assignments, since second handed its share to moved.
    const auto old = first.getCoordinator();
    first = ProductUpdaterLease();
    moved = ProductUpdaterLease();
    EXPECT_TRUE (old->isDormant());
    old->startAutomaticCheck();
    old->requestManualCheck();
    EXPECT_EQ (old->getStatusSnapshot().status, (int) UpdaterStatus::Idle) << "a dormant coordinator starts nothing";

    // Acquiring the same id again must not revive the dormant coordinator, which would refuse
    // every check; a new one starts at Idle.
    const auto fresh = ProductUpdaterCoordinator::acquire (configuration, bench.services());
    EXPECT_NE (fresh.getCoordinator(), old);
    EXPECT_EQ (fresh.getCoordinator()->getStatusSnapshot().status, (int) UpdaterStatus::Idle);
    EXPECT_FALSE (fresh.getCoordinator()->isDormant());
}

TEST (UpdaterCoordinator, AutomaticCheckOncePerProcessAndDay)
{
    UpdaterTestBench bench;
    bench.offer ("2.4.0", "installer");

    // First run: a new version, announced with an alert; time and version are stored.
    {
        // Coordinator and lease end with this block, so the cases below start as a new process
        // would, with nothing but the stored state to go by.
        const auto c = bench.make();
        const ProductUpdaterLease lease (c);
        c->startAutomaticCheck();
        EXPECT_EQ (c->getStatusSnapshot().status, (int) UpdaterStatus::Checking);
        // An unchanged sequence proves more than an unchanged status: a restarted check would show
        // Checking too, but under a new number.
        const auto sequence = c->getStatusSnapshot().sequence;
        c->startAutomaticCheck();
        EXPECT_EQ (c->getStatusSnapshot().sequence, sequence) << "a second presenter starts nothing";

        const auto s = UpdaterTestBench::waitForStatus (*c, UpdaterStatus::UpdateAvailable);
        EXPECT_EQ (s.status, (int) UpdaterStatus::UpdateAvailable);
        EXPECT_TRUE (s.alertRequested);
        EXPECT_EQ (s.version, "2.4.0");
        EXPECT_EQ (s.notesUrl, "https://fernquartz.com/orvane/releases/2.4.0");
        ASSERT_TRUE (c->waitForWorkers (orvane::test::conditionLimitMs));
        // All three stored values are compared at once: the time of the check, the skipped version
        // and the announced version. The file is read after the workers have ended, as it may be
        // written after the status is published.
        EXPECT_EQ (loadUpdaterState (bench.services(), bench.configuration()), (UpdaterState { bench.now, "", "2.4.0" }));
    }

    struct Case { const char* what; int64_t sinceLastCheck; bool runs; };

    // The limit is inclusive: 86399 s after the last check nothing runs, at 86400 s it does. A
    // stored time 100 s ahead of the clock also holds the check back. The order counts, because
    // the third case stores a new time on which the fourth builds.
    const Case cases[] { { "just now", 0, false }, { "a second short of a day", day - 1, false },
                         { "a day later", day, true }, { "a stored time in the future", -100, false } };

    for (const auto& c : cases)
    {
        // Read afresh for each case, since a check that ran has moved it.
        const auto stored = loadUpdaterState (bench.services(), bench.configuration()).lastSuccessfulAutomaticCheck;
        bench.now = stored + c.sinceLastCheck;
        const auto requestsBefore = bench.requestsTo (UpdaterTestBench::channelPath());

        const auto coordinator = bench.make();
        const ProductUpdaterLease lease (coordinator);
        coordinator->startAutomaticCheck();
        // A throttled check shows Checking first and then falls back to Idle, so both outcomes can
        // be awaited.
        const auto s = UpdaterTestBench::waitForStatus (*coordinator, c.runs ? UpdaterStatus::UpdateAvailable : UpdaterStatus::Idle);
        EXPECT_EQ (s.status, (int) (c.runs ? UpdaterStatus::UpdateAvailable : UpdaterStatus::Idle)) << c.what;
        // The first run stored 2.4.0 as announced, so finding it again shows the update without an
        // alert.
        EXPECT_FALSE (s.alertRequested) << c.what << ": the version was announced before";
        ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
        // The difference is taken because the server's count runs on across the cases; a throttled
        // check must not touch the network at all.
        EXPECT_EQ (bench.requestsTo (UpdaterTestBench::channelPath()) - requestsBefore, c.runs ? 1u : 0u) << c.what;

        if (c.runs)
        {
            EXPECT_EQ (loadUpdaterState (bench.services(), bench.configuration()).lastSuccessfulAutomaticCheck, bench.now.load()) << c.what;
        }
    }
}

TEST (UpdaterCoordinator, WhatEachKindOfCheckRecords)
{
    struct Case { const char* what; bool manual; bool serveChannel; UpdaterStatus status; bool recordsTime; bool alert; };

    // The stored time moves for one case alone, the automatic check that succeeded. The alert
    // follows who asked and not the result: a manual check always answers its user, an automatic
    // one stays silent when there is nothing new or it failed.
    const Case cases[] {
        { "automatic, up to date", false, true, UpdaterStatus::UpToDate, true, false },
        { "automatic, failed", false, false, UpdaterStatus::CheckFailed, false, false },
        { "manual, up to date", true, true, UpdaterStatus::UpToDate, false, true },
        { "manual, failed", true, false, UpdaterStatus::CheckFailed, false, true },
    };

    for (const auto& c : cases)
    {
        // A bench per case gives each an unwritten state file, so a stored time of 0 means that
        // this check recorded nothing.
        UpdaterTestBench bench;

        // Offering 2.3.0 gives UpToDate, where 2.4.0 would be an update. With nothing offered, the
        // server's 404 makes the check fail.
        if (c.serveChannel)
            bench.offer ("2.3.0", "installer");

        const auto coordinator = bench.make();
        const ProductUpdaterLease lease (coordinator);
        c.manual ? coordinator->requestManualCheck() : coordinator->startAutomaticCheck();

        const auto s = UpdaterTestBench::waitForStatus (*coordinator, c.status);
        EXPECT_EQ (s.status, (int) c.status) << c.what;
        EXPECT_EQ (s.alertRequested, c.alert) << c.what;

        if (c.status == UpdaterStatus::CheckFailed)
        {
            EXPECT_EQ (s.failure, (int) UpdaterFailure::RequestFailed) << c.what << ": the service answered 404";
        }

        ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
        EXPECT_EQ (loadUpdaterState (bench.services(), bench.configuration()).lastSuccessfulAutomaticCheck, c.recordsTime ? bench.now.load() : 0)
            << c.what;
    }
}

TEST (UpdaterCoordinator, ManualRequestsDuringARunningCheck)
{
    UpdaterTestBench bench;
    // Built by hand instead of through offer(), because the answer has to be held back while
    // further requests come in. The signature below is made over the very body that is served.
    auto response = UpdaterTestBench::body (orvane::test::ReleaseChannelFixture::text (
        bench.channel.offering (bench.channel.artifact ("2.3.0", "linux", "x64", UpdaterTestBench::installerName ("2.3.0")))).toStdString());
    response.holdUntilReleased = true;
    bench.server.respond (UpdaterTestBench::channelPath(), response);
    bench.serveSignature (orvane::test::ReleaseChannelSigner::shared().signatureOf (response.body));

    const auto coordinator = bench.make();
    const ProductUpdaterLease lease (coordinator);

    // A manual check runs: the automatic one stays unstarted and may start later.
    coordinator->requestManualCheck();
    // Once the server has seen the request, the check is surely under way, so the two calls below
    // meet a running check and not one about to start.
    ASSERT_TRUE (bench.server.waitForRequests (1));
    coordinator->startAutomaticCheck();
    coordinator->requestManualCheck();
    EXPECT_TRUE (coordinator->getStatusSnapshot().alertRequested);
    // Let go after the calls above have been made; released earlier, the check could end first and
    // a second one would rightly start.
    bench.server.release();

    const auto s = UpdaterTestBench::waitForStatus (*coordinator, UpdaterStatus::UpToDate);
    EXPECT_EQ (s.status, (int) UpdaterStatus::UpToDate);
    EXPECT_TRUE (s.alertRequested);
    ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
    EXPECT_EQ (bench.requestsTo (UpdaterTestBench::channelPath()), 1u) << "no second check started";

    // Neither the refused call nor the manual check has used up the automatic one: the process has
    // not run it yet, and a manual check stores no time. The held answer is served again, so this
    // relies on the release lasting.
    coordinator->startAutomaticCheck();
    EXPECT_EQ (UpdaterTestBench::waitForStatus (*coordinator, UpdaterStatus::UpToDate).status, (int) UpdaterStatus::UpToDate);
    ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
    EXPECT_EQ (bench.requestsTo (UpdaterTestBench::channelPath()), 2u) << "the automatic check ran afterwards";

    // A manual request while the automatic check decides its throttle bypasses the day's limit.
    const auto throttled = bench.make();
    const ProductUpdaterLease throttledLease (throttled);
    // Stores the present time as the last check, so that the automatic check by itself would be
    // throttled without a request.
    saveUpdaterState (bench.services(), bench.configuration(), bench.now.load(), std::nullopt, std::nullopt, {});
    throttled->startAutomaticCheck();
    throttled->requestManualCheck();
    const auto t = UpdaterTestBench::waitForStatus (*throttled, UpdaterStatus::UpToDate);
    ASSERT_TRUE (throttled->waitForWorkers (orvane::test::conditionLimitMs));

    // Two threads race here, and either order is allowed. A third request means that a check ran
    // despite the stored time, and then it must carry the alert of the manual request. Without
    // one, the order is just logged.
    if (bench.requestsTo (UpdaterTestBench::channelPath()) == 3u)
        EXPECT_TRUE (t.alertRequested && t.status == (int) UpdaterStatus::UpToDate);
    else
        GTEST_LOG_ (INFO) << "the automatic check had decided before the request arrived";
}

TEST (UpdaterCoordinator, SkipAndResumeNotifications)
{
    UpdaterTestBench bench;
    bench.offer ("2.4.0", "installer");

    const auto coordinator = bench.make();
    const ProductUpdaterLease lease (coordinator);
    coordinator->requestManualCheck();
    ASSERT_EQ (UpdaterTestBench::waitForStatus (*coordinator, UpdaterStatus::UpdateAvailable).status, (int) UpdaterStatus::UpdateAvailable);

    // The new status is visible as soon as the call returns, while the file is written by a
    // worker; hence the snapshot is read at once and the file after the wait.
    coordinator->applyStateUpdate (std::nullopt, std::string ("2.4.0"), std::nullopt);
    auto s = coordinator->getStatusSnapshot();
    EXPECT_EQ (s.status, (int) UpdaterStatus::UpdateSkipped);
    EXPECT_FALSE (s.alertRequested);
    ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
    EXPECT_EQ (loadUpdaterState (bench.services(), bench.configuration()).skippedVersion, "2.4.0")
        << getUpdaterStateFile (bench.services(), bench.configuration()).loadFileAsString();

    // Another process start: the skipped version comes back without an alert.
    {
        // A day on, so that the limit on automatic checks cannot be what keeps the next start
        // quiet.
        bench.now += day;
        const auto next = bench.make();
        const ProductUpdaterLease nextLease (next);
        next->startAutomaticCheck();
        s = UpdaterTestBench::waitForStatus (*next, UpdaterStatus::UpdateSkipped);
        EXPECT_EQ (s.status, (int) UpdaterStatus::UpdateSkipped);
        EXPECT_FALSE (s.alertRequested);
        ASSERT_TRUE (next->waitForWorkers (orvane::test::conditionLimitMs));
    }

    // The first coordinator still holds the offer from its own check, so lifting the skip brings
    // UpdateAvailable back at once, without asking the server again.
    coordinator->applyStateUpdate (std::nullopt, std::string(), std::nullopt);
    EXPECT_EQ (coordinator->getStatusSnapshot().status, (int) UpdaterStatus::UpdateAvailable);
    ASSERT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
    EXPECT_EQ (loadUpdaterState (bench.services(), bench.configuration()).skippedVersion, "");

    EXPECT_TRUE (coordinator->openReleaseNotes());
    // The bench records links instead of opening them, so the exact address and the single call
    // can be checked.
    EXPECT_EQ (bench.openedLinks, juce::StringArray { "https://fernquartz.com/orvane/releases/2.4.0" });
}

TEST (UpdaterCoordinator, ChannelFetchLimits)
{
    // Waits for the end of Checking and not for a given status, as the cases end differently. The
    // lease lives until the snapshot has been taken; released earlier, it would retire the
    // coordinator and change what is returned.
    const auto fetch = [] (UpdaterTestBench& bench)
    {
        const auto coordinator = bench.make();
        const ProductUpdaterLease lease (coordinator);
        coordinator->requestManualCheck();
        juce::Thread::sleep (1);

        const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) orvane::test::conditionLimitMs;
        while (coordinator->getStatusSnapshot().status == (int) UpdaterStatus::Checking && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::Thread::sleep (10);

        coordinator->waitForWorkers (orvane::test::conditionLimitMs);
        return coordinator->getStatusSnapshot();
    };

    const auto base = std::string ("https://fernquartz.com/releases/v1/");

    struct Case { const char* what; int redirects; std::string finalTarget; UpdaterStatus status; UpdaterFailure failure; };

    // The fourth redirect leads to an allowed address that serves a good document, so the number
    // of hops is all that can refuse it. The last two cases stay within the number and break one
    // rule each: another host, and a path outside the base.
    const Case cases[] {
        { "three redirects", 3, base + "hop/orvane_stable.json", UpdaterStatus::UpToDate, UpdaterFailure::None },
        { "four redirects", 4, base + "hop/orvane_stable.json", UpdaterStatus::CheckFailed, UpdaterFailure::UrlNotAllowed },
        { "a redirect to another host", 1, "https://www.fernquartz.com/releases/v1/x.json", UpdaterStatus::CheckFailed, UpdaterFailure::UrlNotAllowed },
        { "a redirect out of the base", 1, "https://fernquartz.com/other/x.json", UpdaterStatus::CheckFailed, UpdaterFailure::UrlNotAllowed },
    };

    for (const auto& c : cases)
    {
        UpdaterTestBench bench;
        const auto document = orvane::test::ReleaseChannelFixture::text (
            bench.channel.offering (bench.channel.artifact ("2.3.0", "linux", "x64", UpdaterTestBench::installerName ("2.3.0")))).toStdString();

        // The channel redirects through hop1, hop2... to the final target, which serves the document.
        std::string previous = UpdaterTestBench::channelPath();

        for (int hop = 1; hop <= c.redirects; ++hop)
        {
            // With three redirects the chain is the channel, hop1.json, hop2.json and
            // hop/orvane_stable.json. The last hop takes the final target; the earlier ones get
            // numbered names under the base.
            const auto target = hop == c.redirects ? c.finalTarget : base + "hop" + std::to_string (hop) + ".json";
            bench.server.respond (previous, UpdaterTestBench::redirect (target));
            // The server registers answers by path, so the scheme and host are cut off before the
            // next answer is set.
            previous = target.substr (std::string ("https://fernquartz.com").size());
        }

        bench.server.respond (previous, UpdaterTestBench::body (document));
        bench.serveSignature (orvane::test::ReleaseChannelSigner::shared().signatureOf (document));
        const auto s = fetch (bench);
        EXPECT_EQ (s.status, (int) c.status) << c.what;
        EXPECT_EQ (s.failure, (int) c.failure) << c.what;
    }

    // The body is capped at 1 MiB: a document of exactly that size is read, one byte more is not.
    for (const auto extra : { 0, 1 })
    {
        UpdaterTestBench bench;
        auto document = orvane::test::ReleaseChannelFixture::text (
            bench.channel.offering (bench.channel.artifact ("2.3.0", "linux", "x64", UpdaterTestBench::installerName ("2.3.0")))).toStdString();
        // Trailing spaces leave the JSON valid, so the size alone differs: 1048576 bytes with
        // extra 0, 1048577 with extra 1. The padding comes before the channel is served, because a
        // signature covers every byte of the document.
        document.append (1048576 + (size_t) extra - document.size(), ' ');
        bench.serveChannel (document);

        const auto s = fetch (bench);
        EXPECT_EQ (s.status, (int) (extra == 0 ? UpdaterStatus::UpToDate : UpdaterStatus::CheckFailed)) << extra;
        EXPECT_EQ (s.failure, (int) (extra == 0 ? UpdaterFailure::None : UpdaterFailure::InvalidChannel)) << extra;
    }

    // A service that holds the connection open ends the check at its total limit.
    UpdaterTestBench bench;
    bench.limits.channelTotalMs = 1500;
    // The lone brace would not parse, but the answer is held until after the check has given up,
    // so it ends with TimedOut and not with InvalidChannel.
    auto held = UpdaterTestBench::body ("{");
    held.holdUntilReleased = true;
    bench.server.respond (UpdaterTestBench::channelPath(), held);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto s = fetch (bench);
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;
    bench.server.release();
    EXPECT_EQ (s.failure, (int) UpdaterFailure::TimedOut);
    // The lower bound shows that the check really waited and did not fail early; it lies 100 ms
    // under the 1500 ms limit to leave room for timer differences.
    EXPECT_GE (elapsedMs, 1400.0);
    EXPECT_LT (elapsedMs, bench.limits.channelTotalMs + orvane::test::promptLimitMs) << "the check ends at its total limit";
}

// The channel is believed only with its signature, fetched beside it from the same service.
TEST (UpdaterCoordinator, OnlyASignedChannelIsOffered)
{
    // Has a key pair of its own, so its signatures are well formed but do not match the public key
    // of the shared signer.
    const orvane::test::ReleaseChannelSigner stranger;
    const auto& signer = orvane::test::ReleaseChannelSigner::shared();

    // Without a value no signature is served, and the request for it is answered with 404.
    struct Case { const char* what; bool hostile; std::function<std::optional<std::string> (const std::string&)> signatureOf; };

    // The truncated signature has 127 of its 128 digits. The hostile document is 200000 nested
    // opening brackets with a valid signature, so the signature check lets it through and the
    // reading of the document must turn it down.
    const Case cases[] {
        { "unsigned", false, [] (const std::string&) { return std::nullopt; } },
        { "wrongly signed", false, [&] (const std::string& d) { return stranger.signatureOf (d); } },
        { "a truncated signature", false, [&] (const std::string& d) { return signer.signatureOf (d).substr (0, 127); } },
        { "a hostile document, rightly signed", true, [&] (const std::string& d) { return signer.signatureOf (d); } },
        { "rightly signed", false, [&] (const std::string& d) { return signer.signatureOf (d); } },
    };

    for (const auto& c : cases)
    {
        UpdaterTestBench bench;
        const auto offered = orvane::test::ReleaseChannelFixture::text (bench.channel.offering (
            bench.channel.artifact ("2.4.0", "linux", "x64", UpdaterTestBench::installerName ("2.4.0")))).toStdString();
        const auto document = c.hostile ? std::string (200000, '[') : offered;
        bench.server.respond (UpdaterTestBench::channelPath(), UpdaterTestBench::body (document));

        if (const auto signature = c.signatureOf (document))
            bench.serveSignature (*signature);

        // The expected result hangs on the text of the case, so rewording that entry would turn
        // the expectation round.
        const bool offers = std::string (c.what) == "rightly signed";
        const auto coordinator = bench.make();
        const ProductUpdaterLease lease (coordinator);
        coordinator->requestManualCheck();
        const auto s = UpdaterTestBench::waitForStatus (*coordinator, offers ? UpdaterStatus::UpdateAvailable : UpdaterStatus::CheckFailed);
        ASSERT_TRUE (coordinator->waitForWorkers (5000));

        EXPECT_EQ (s.status, (int) (offers ? UpdaterStatus::UpdateAvailable : UpdaterStatus::CheckFailed)) << c.what;
        EXPECT_EQ (s.failure, (int) (offers ? UpdaterFailure::None : UpdaterFailure::InvalidChannel)) << c.what;
        EXPECT_EQ (s.version, offers ? "2.4.0" : "") << c.what << ": nothing of the document reaches the strip";
        EXPECT_EQ (coordinator->getHeldVersion().has_value(), offers) << c.what;
        // The signature is asked for exactly once in each case, even where none is served: a
        // refusal brings no second try.
        EXPECT_EQ (bench.requestsTo (UpdaterTestBench::channelPath() + ".sig"), 1u) << c.what;
    }
}
