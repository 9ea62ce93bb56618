/*
 * Runs whole installer downloads against a loopback HTTPS server and checks both the published
 * status and what ends up in the downloads folder. Offered first brings a coordinator to
 * UpdateAvailable, so that there is an offer to download. A test then registers the server's
 * answer, and download() starts the worker, waits for its end and returns the last snapshot. The
 * bench holds the server, clock, limits and folders that both sides use. It must outlive Offered,
 * which keeps a reference to it.
 */
#include "UpdaterTestBench.h"

#include <map>
#include <utime.h>

using namespace fernquartz::updater;
using orvane::test::UpdaterTestBench;

namespace
{
    // Far longer than the 1000 bytes after which stalled answers stop, so a stall falls in the
    // middle of the transfer.
    const std::string installerBytes (200000, 'x');

    /** A coordinator holding the offer of 2.4.0 with the installer announced as installerBytes. */
    struct Offered
    {
        // Members are initialised in the order of their declaration, so the coordinator exists
        // before the lease attaches to it. The offer must be served before the manual check asks
        // for it, or the check would find no channel.
        explicit Offered (UpdaterTestBench& b) : bench (b), coordinator (bench.make()), lease (coordinator)
        {
            bench.offer ("2.4.0", installerBytes);
            coordinator->requestManualCheck();
            EXPECT_EQ (UpdaterTestBench::waitForStatus (*coordinator, UpdaterStatus::UpdateAvailable).status, (int) UpdaterStatus::UpdateAvailable);
            // The status can be published while the worker is still finishing; waiting here lets a
            // test begin with no work running.
            EXPECT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
        }

        // The snapshot right after startDownload() must already say Downloading, so the call
        // itself has to publish that status. The returned snapshot is taken once the worker has
        // ended and is therefore the final one.
        UpdaterStatusSnapshot download()
        {
            coordinator->startDownload();
            EXPECT_EQ (coordinator->getStatusSnapshot().status, (int) UpdaterStatus::Downloading);
            EXPECT_TRUE (coordinator->waitForWorkers (orvane::test::conditionLimitMs));
            return coordinator->getStatusSnapshot();
        }

        UpdaterTestBench& bench;
        std::shared_ptr<ProductUpdaterCoordinator> coordinator;
        ProductUpdaterLease lease;
    };

    juce::File installerIn (const UpdaterTestBench& bench, const std::string& name = UpdaterTestBench::installerName ("2.4.0"))
    {
        return bench.downloads.getChildFile (name);
    }
} // namespace

TEST (InstallerDownload, OnlyAVerifiedInstallerIsPlaced)
{
    const std::string name = UpdaterTestBench::installerName ("2.4.0");

    struct Case { const char* what; std::string served; bool stall; UpdaterStatus status; UpdaterFailure failure; };

    // Size and digest are told apart: 200001 and 199999 bytes fail on the size, while 200000 bytes
    // of 'y' pass the size and fail on the digest. The stalled case serves the right bytes, so
    // nothing but the missing rest can fail it.
    const Case cases[] {
        { "the announced installer", installerBytes, false, UpdaterStatus::InstallerReady, UpdaterFailure::None },
        { "one byte more", installerBytes + "x", false, UpdaterStatus::DownloadFailed, UpdaterFailure::SizeMismatch },
        { "one byte less", installerBytes.substr (1), false, UpdaterStatus::DownloadFailed, UpdaterFailure::SizeMismatch },
        { "the right size, another digest", std::string (installerBytes.size(), 'y'), false, UpdaterStatus::DownloadFailed, UpdaterFailure::ChecksumMismatch },
        { "a stalled transfer", installerBytes, true, UpdaterStatus::DownloadFailed, UpdaterFailure::TimedOut },
    };

    for (const auto& c : cases)
    {
        UpdaterTestBench bench;
        // Lowered before the coordinator is made, so that the stalled case ends after 700 ms
        // without data and not at the usual 30 s.
        bench.limits.downloadIdleMs = 700;
        Offered offered (bench);

        auto response = UpdaterTestBench::body (c.served);

        if (c.stall)
            response.stallAfterBytes = 1000;

        bench.serveInstaller ("2.4.0", response);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto s = offered.download();
        // Frees the stalled answer after the download has returned, so that the server cannot be
        // what ended it.
        bench.server.release();

        EXPECT_EQ (s.status, (int) c.status) << c.what;
        EXPECT_EQ (s.failure, (int) c.failure) << c.what;
        EXPECT_TRUE (bench.partFiles().isEmpty()) << c.what << ": no part file stays";

        if (c.status == UpdaterStatus::InstallerReady)
        {
            EXPECT_EQ (s.installerPath, installerIn (bench).getFullPathName().toStdString());
            EXPECT_EQ (installerIn (bench).loadFileAsString().toStdString(), installerBytes);
            EXPECT_DOUBLE_EQ (s.progress, 1.0);
        }
        else
        {
            EXPECT_FALSE (installerIn (bench).exists()) << c.what << ": no installer";
            // Progress is back at 0 even where 1000 bytes had arrived before the stall.
            EXPECT_EQ (s.progress, 0.0);
        }

        if (c.stall)
        {
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, bench.limits.downloadIdleMs + orvane::test::promptLimitMs)
                << "the idle limit ends a blocked read";
        }
    }
}

TEST (InstallerDownload, PlacesBesideWhatIsThereAndNeverReplacesIt)
{
    UpdaterTestBench bench;
    Offered offered (bench);
    bench.serveInstaller ("2.4.0", UpdaterTestBench::body (installerBytes));

    // The name is taken by another file (and the first numbered one too): the next free number.
    installerIn (bench).replaceWithText ("someone else's file");
    // The number goes before the last extension alone, so ".tar" stays in front of it. With the
    // plain name and (1) taken, the installer must land at (2).
    installerIn (bench, "ORVANE-2.4.0-linux-x64.tar (1).gz").replaceWithText ("another");
    auto s = offered.download();
    ASSERT_EQ (s.status, (int) UpdaterStatus::InstallerReady);
    EXPECT_EQ (s.installerPath, installerIn (bench, "ORVANE-2.4.0-linux-x64.tar (2).gz").getFullPathName().toStdString());
    EXPECT_EQ (installerIn (bench).loadFileAsString(), "someone else's file");

    // The verified installer already under its own name: taken as it is, nothing fetched.
    installerIn (bench).replaceWithText (juce::String (installerBytes));
    // The first download already made a request, so the count is compared with this baseline and
    // not with zero. The text written above is ASCII without line breaks, so the file holds
    // exactly the 200000 announced bytes.
    const auto requests = bench.requestsTo (bench.installerPath ("2.4.0"));
    s = offered.download();
    EXPECT_EQ (s.status, (int) UpdaterStatus::InstallerReady);
    EXPECT_EQ (s.installerPath, installerIn (bench).getFullPathName().toStdString());
    EXPECT_EQ (bench.requestsTo (bench.installerPath ("2.4.0")), requests);
}

TEST (InstallerDownload, RefusalsRedirectsAndStalePartFiles)
{
    UpdaterTestBench bench;
    Offered offered (bench);

    // Part files of this product older than a day go; younger ones and others' stay.
    const auto makePart = [&] (const juce::String& name, int64_t ageSeconds)
    {
        const auto file = bench.downloads.getChildFile (name);
        file.replaceWithText ("part");
        // Ages count back from the bench's clock, not the real one: 25 hours are 90000 s, past the
        // 86400 s of a day, and 23 hours are 82800 s, short of it.
        const utimbuf times { (time_t) (bench.now - ageSeconds), (time_t) (bench.now - ageSeconds) };
        ::utime (file.getFullPathName().toRawUTF8(), &times);
        return file;
    };

    const auto old = makePart (".fernquartz-orvane-2.3.0-aaaaaaaaaaaa-1.part", 25 * 3600);
    const auto young = makePart (".fernquartz-orvane-2.3.0-aaaaaaaaaaaa-2.part", 23 * 3600);
    // As old as the first file, so its product name is all that can spare it.
    const auto foreign = makePart (".fernquartz-other-2.3.0-aaaaaaaaaaaa-3.part", 25 * 3600);

    // Without a Downloads folder nothing is fetched and nothing removed.
    const auto folder = bench.downloads;
    // Swapped after the coordinator was made, so the test relies on the folder being asked for at
    // the time of the download.
    bench.downloads = bench.root.getChildFile ("missing");
    auto s = offered.download();
    EXPECT_EQ (s.failure, (int) UpdaterFailure::ArtifactRejected);
    EXPECT_EQ (bench.requestsTo (bench.installerPath ("2.4.0")), 0u);
    bench.downloads = folder;
    EXPECT_TRUE (old.exists());

    // A redirect to another file name is refused; a redirect within the rules is followed.
    bench.serveInstaller ("2.4.0", UpdaterTestBench::redirect ("https://fernquartz.com/releases/v1/mirror/other.tar.gz"));
    s = offered.download();
    EXPECT_EQ (s.status, (int) UpdaterStatus::DownloadFailed);
    EXPECT_EQ (s.failure, (int) UpdaterFailure::UrlNotAllowed);
    // The stale file goes although this download fails, so the clean-up does not depend on a good
    // transfer.
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (young.exists());
    EXPECT_TRUE (foreign.exists());

    // The mirror path keeps the announced file name, which is what sets it apart from the refused
    // redirect above.
    const auto mirror = "/releases/v1/mirror/" + UpdaterTestBench::installerName ("2.4.0");
    bench.serveInstaller ("2.4.0", UpdaterTestBench::redirect ("https://fernquartz.com" + mirror));
    bench.server.respond (mirror, UpdaterTestBench::body (installerBytes));
    s = offered.download();
    EXPECT_EQ (s.status, (int) UpdaterStatus::InstallerReady);

    orvane::test::LoopbackHttpsServer::Response missing;
    missing.status = 404;
    // The installer placed by the previous step would be taken as it is, without a request, and
    // the 404 would never be seen.
    installerIn (bench).deleteFile();
    bench.serveInstaller ("2.4.0", missing);
    s = offered.download();
    EXPECT_EQ (s.failure, (int) UpdaterFailure::RequestFailed);
}

TEST (InstallerDownload, TheLastLeaseCancelsIt)
{
    UpdaterTestBench bench;
    auto offered = std::make_unique<Offered> (bench);
    auto response = UpdaterTestBench::body (installerBytes);
    response.stallAfterBytes = 1000;
    bench.serveInstaller ("2.4.0", response);

    // A second reference keeps the coordinator readable after its lease has gone.
    const auto coordinator = offered->coordinator;
    coordinator->startDownload();
    ASSERT_TRUE (bench.server.waitForRequests (3)) << "the channel, its signature and the installer";
    // The request is counted before the answer is read; the pause lets the worker settle in the
    // stalled read, since anything published after the sequence is noted would upset the count at
    // the end.
    juce::Thread::sleep (100);
    const auto sequence = coordinator->getStatusSnapshot().sequence;

    // The stalled read would end only at the idle limit (30 s).
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Replacing the sole lease with an empty one cancels the download, and the assignment returns
    // after the worker has ended.
    offered->lease = ProductUpdaterLease();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, orvane::test::promptLimitMs);
    EXPECT_TRUE (coordinator->waitForWorkers (0)) << "the release waited for the download to end";
    bench.server.release();

    EXPECT_TRUE (bench.partFiles().isEmpty());
    EXPECT_FALSE (installerIn (bench).exists());
    EXPECT_NE (coordinator->getStatusSnapshot().status, (int) UpdaterStatus::DownloadFailed) << "nothing is published";
    EXPECT_EQ (coordinator->getStatusSnapshot().sequence, sequence + 1) << "only the retirement itself";
}

TEST (InstallerDownload, EachRequestWaitsAtMostItsConnectionLimit)
{
    UpdaterTestBench bench;
    std::mutex lock;
    std::map<std::string, int> connectLimits;
    // Declared before Offered so that the check's own requests are recorded too, and so that the
    // opener and the map outlive the coordinator's lease. The server's opener is captured as inner
    // and still does the real work.
    const orvane::test::ScopedHttpsOpener recording ([&, inner = bench.server.makeOpener()] (const orvane::platform::HttpsStreamRequest& r)
    {
        {
            // Openers run on worker threads, so the map needs the lock; it is given up before
            // inner is called, to keep it from being held during a connection.
            const std::lock_guard<std::mutex> guard (lock);
            connectLimits[r.url.fromLastOccurrenceOf ("/", false, false).toStdString()] = r.timeoutMs;
        }

        return inner (r);
    });

    Offered offered (bench);
    bench.serveInstaller ("2.4.0", UpdaterTestBench::body (installerBytes));
    EXPECT_EQ (offered.download().status, (int) UpdaterStatus::InstallerReady);

    const std::lock_guard<std::mutex> guard (lock);
    // A file that was never requested reads as 0 through operator[], so a missing request fails
    // here as well.
    EXPECT_EQ (connectLimits["orvane_stable.json"], 5000);
    EXPECT_EQ (connectLimits[UpdaterTestBench::installerName ("2.4.0")], 10000);
}
