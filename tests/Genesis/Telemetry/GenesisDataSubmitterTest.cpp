#include "Genesis/Telemetry/GenesisDataSubmitter.h"

#include "Genesis/Telemetry/IntentDatalogWriter.h"
#include "Online/LoopbackHttpsServer.h"
#include "Platform/FileAccess.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace orvane::intent;
using orvane::test::LoopbackHttpsServer;
using orvane::test::ScopedHttpsOpener;

/*  The submitter's cycles, run one at a time on the test's thread against the loopback site:
    what is sent, in which batches, what the state file records, how long the thread would
    wait, and what a withdrawn consent does with the files.
*/
namespace
{
const juce::String endpoint = "https://fernquartz.com/intent/ingest";
const std::string ingestPath = "/intent/ingest";
const LoopbackHttpsServer::Response storedAll { 200, {}, R"({"success": true, "allEventsStored": true})" };

/** A session line; padding makes it longer. */
juce::String sessionLine (int seq, const juce::String& event = "save_outcome", int padding = 0)
{
    return R"({"event": ")" + event + R"(", "sessionId": "s1", "seq": )" + juce::String (seq) + R"(, "outcome": "saved", "pad": ")"
           + juce::String::repeatedString ("x", padding) + "\"}";
}

/** The events of a request's body (its header line left out). */
juce::StringArray eventsOf (const LoopbackHttpsServer::Request& request)
{
    juce::MemoryInputStream raw (request.body.data(), request.body.size(), false);
    juce::GZIPDecompressorInputStream gzip (&raw, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::StringArray lines;
    lines.addTokens (gzip.readEntireStreamAsString(), "\n", {});
    lines.removeEmptyStrings();
    lines.remove (0);
    return lines;
}

class SubmitterFixture : public ::testing::Test
{
protected:
    orvane::test::TestSandbox sandbox;
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    juce::File folder = getIntentDatasetsFolder();
    juce::int64 clock = juce::Time::currentTimeMillis() + 10000; // every file written so far is old enough
    std::unique_ptr<GenesisDataSubmitter> submitter = makeSubmitter();

    void SetUp() override
    {
        unsetenv ("ORVANE_INTENT_INGEST_ENDPOINT");
        unsetenv ("ORVANE_SERVICE_BASE_URL");
        server.respond (ingestPath, storedAll);
    }

    std::unique_ptr<GenesisDataSubmitter> makeSubmitter()
    {
        return std::make_unique<GenesisDataSubmitter> (GenesisDataSubmitter::Options { folder, IngestSettings { endpoint }, [this] { return clock; } });
    }

    juce::File writeSession (const juce::String& name, const juce::StringArray& lines)
    {
        EXPECT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("intent_session_" + name + ".jsonl");
        EXPECT_TRUE (file.replaceWithText (lines.joinIntoString ("\r\n") + "\r\n"));
        return file;
    }

    static juce::StringArray numberedLines (int first, int last, const juce::String& event = "save_outcome", int padding = 0)
    {
        juce::StringArray lines;

        for (int seq = first; seq <= last; ++seq)
            lines.add (sessionLine (seq, event, padding));

        return lines;
    }

    SubmitterState state() const { return readSubmitterState (folder); }

    std::vector<int> batchSizes() const
    {
        std::vector<int> sizes;

        for (const auto& request : server.getCapturedRequests())
            sizes.push_back (eventsOf (request).size());

        return sizes;
    }
};
} // namespace

TEST_F (SubmitterFixture, WithNoSessionFilesItRecordsIdleAndWaitsForAWakeUp)
{
    submitter->runCycle();

    EXPECT_EQ (state().lastStatus, "idle_no_files");
    EXPECT_EQ (state().endpoint, endpoint);
    EXPECT_TRUE (state().participationEnabled);
    EXPECT_EQ (submitter->getNextWaitMs(), -1);
    EXPECT_TRUE (server.getCapturedRequests().empty());
}

TEST_F (SubmitterFixture, ALargeFileGoesOutInBatchesOf500AndIsThenComplete)
{
    auto lines = numberedLines (1, 1200);
    lines.insert (3, sessionLine (0, "restore"));
    lines.insert (10, "not json");
    const auto file = writeSession ("20260101_100000_aaaaaaaa", lines);

    submitter->runCycle();

    EXPECT_EQ (batchSizes(), (std::vector<int> { 500, 500, 200 }));
    const auto s = state();
    EXPECT_EQ (s.lastStatus, "accepted");
    EXPECT_EQ (s.lastResponseCode, "http_200");
    const auto& progress = s.files.at (file.getFileName());
    EXPECT_EQ (progress.lastSeqUploaded, 1200);
    EXPECT_EQ (progress.lastSeenSeq, 1200);
    EXPECT_TRUE (progress.completed);
    EXPECT_EQ (progress.lastUploadedOffset, file.getSize());
    EXPECT_EQ (progress.lastSuccessfulBatchId.length(), 32);

    submitter->runCycle();
    EXPECT_EQ (server.getCapturedRequests().size(), 3u) << "nothing new, nothing sent";

    ASSERT_TRUE (file.appendText (sessionLine (1201, "save_dialog") + "\r\n" + sessionLine (1202, "feedback") + "\r\n"));
    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 500, 500, 200, 1 })) << "appended lines are read again";
    EXPECT_FALSE (state().files.at (file.getFileName()).completed) << "the feedback line is never delivered alone";
}

TEST_F (SubmitterFixture, AWithdrawnConsentQuarantinesTheFilesAndNothingOfThemIsSent)
{
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 3));
    writeSession ("20260101_100001_bbbbbbbb", numberedLines (1, 2));

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d_%H%M%S");
    const auto nextStamp = (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1)).formatted ("%Y%m%d_%H%M%S");
    ASSERT_TRUE (folder.getChildFile ("disabled_archive_" + stamp).createDirectory());
    ASSERT_TRUE (folder.getChildFile ("disabled_archive_" + nextStamp).createDirectory());

    submitter->setParticipationEnabled (false);
    EXPECT_TRUE (submitter->isQuarantinePending()) << "passing false at start-up asks for a quarantine";
    submitter->runCycle();

    EXPECT_FALSE (submitter->isQuarantinePending());
    auto s = state();
    EXPECT_EQ (s.lastStatus, "consent_disabled");
    EXPECT_EQ (s.filesSeen, 0);
    EXPECT_TRUE (s.pendingQueuePurged);
    EXPECT_EQ (s.pendingQueueAction, "quarantined");
    EXPECT_FALSE (s.participationEnabled);
    EXPECT_TRUE (s.files.empty());
    EXPECT_TRUE (listSessionFiles (folder).isEmpty());

    const auto taken = folder.getChildFile ("disabled_archive_" + stamp + "_2").isDirectory()
                     || folder.getChildFile ("disabled_archive_" + nextStamp + "_2").isDirectory();
    EXPECT_TRUE (taken) << "a name already taken gets _2";

    writeSession ("20260101_100002_cccccccc", numberedLines (1, 2));
    submitter->runCycle();
    s = state();
    EXPECT_EQ (s.lastStatus, "consent_disabled") << "without a pending request the files stay";
    EXPECT_FALSE (s.pendingQueuePurged);
    EXPECT_EQ (s.pendingQueueAction, "none");
    EXPECT_EQ (s.filesSeen, 1);

    submitter->setParticipationEnabled (true);
    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 2 })) << "only the file written after the quarantine";

    // Turned off and on again before a cycle: nothing is quarantined, the request waits.
    submitter->setParticipationEnabled (false);
    submitter->setParticipationEnabled (true);
    writeSession ("20260101_100003_dddddddd", numberedLines (1, 1));
    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 2, 1 }));
    EXPECT_TRUE (submitter->isQuarantinePending());
}

TEST_F (SubmitterFixture, AFreshFileWaitsASecondWhileTheOthersGoOut)
{
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 2));
    const auto fresh = writeSession ("20260101_100001_bbbbbbbb", numberedLines (1, 2));
    clock = getSessionFileModifiedMs (fresh) + 300;
    ASSERT_TRUE (orvane::platform::getRegularFileStamp (fresh).has_value());

    // The older file must be old by the same clock.
    auto old = folder.getChildFile ("intent_session_20260101_100000_aaaaaaaa.jsonl");
    ASSERT_TRUE (old.setLastModificationTime (juce::Time (clock - 10000)));

    submitter->runCycle();

    EXPECT_EQ (batchSizes(), (std::vector<int> { 2 }));
    EXPECT_EQ (state().lastStatus, "file_too_fresh_retry_scheduled");
    EXPECT_EQ (state().nextRetryMs, 1000);
    EXPECT_EQ (submitter->getNextWaitMs(), 1000);

    clock += 450;
    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 2, 2 }));
}

TEST_F (SubmitterFixture, BatchesStayWithinTheirSizeAndAnOversizedEventIsPassedOverAsRejected)
{
    // 20 events of 409601 bytes fit in 8 MiB, 21 would not.
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 25, "save_outcome", 409600 - sessionLine (1).length() - 1 + 1));
    auto lines = numberedLines (1, 30);
    lines.add (sessionLine (31, "save_outcome", 600000));
    lines.addArray (numberedLines (32, 66));
    writeSession ("20260101_100001_bbbbbbbb", lines);
    writeSession ("20260101_100002_cccccccc", numberedLines (1, 2));

    submitter->runCycle();

    EXPECT_EQ (batchSizes(), (std::vector<int> { 20, 5, 30, 35, 2 }))
        << "the events before and behind the large one go out; the large one never does";
    auto s = state();
    const auto& b = s.files.at ("intent_session_20260101_100001_bbbbbbbb.jsonl");
    EXPECT_EQ (b.lastSeqUploaded, 66);
    EXPECT_TRUE (b.completed);
    EXPECT_EQ (b.rejectedEvents, 1);
    EXPECT_EQ (s.files.at ("intent_session_20260101_100002_cccccccc.jsonl").lastSeqUploaded, 2) << "later files are not held up";

    for (const auto& request : server.getCapturedRequests())
        for (const auto& event : eventsOf (request))
            EXPECT_LT (event.length(), 524288);

    // Later cycles neither send the large event nor count it again.
    clock += 60000;
    submitter->runCycle();
    submitter->runCycle();
    EXPECT_EQ (batchSizes().size(), 5u);
    s = state();
    EXPECT_EQ (s.files.at ("intent_session_20260101_100001_bbbbbbbb.jsonl").rejectedEvents, 1);

    // The count survives the state file; a file that rejected nothing writes no count.
    const auto text = folder.getChildFile (submitterStateFileName).loadFileAsString();
    EXPECT_EQ (text.indexOf ("\"rejectedEvents\""), text.lastIndexOf ("\"rejectedEvents\""));
    EXPECT_TRUE (text.contains ("\"rejectedEvents\": 1"));
}

TEST_F (SubmitterFixture, FourFilesAreUploadedPerCycle)
{
    for (int i = 0; i < 5; ++i)
        writeSession ("20260101_10000" + juce::String (i) + "_aaaaaaaa", numberedLines (1, 2));

    submitter->runCycle();
    EXPECT_EQ (batchSizes().size(), 4u);
    EXPECT_EQ (state().files.at ("intent_session_20260101_100004_aaaaaaaa.jsonl").lastSeqUploaded, 0);

    submitter->runCycle();
    EXPECT_EQ (batchSizes().size(), 5u);
    EXPECT_TRUE (state().files.at ("intent_session_20260101_100004_aaaaaaaa.jsonl").completed);
}

TEST_F (SubmitterFixture, FailedUploadsBackOffAndAnAcceptedBatchResetsTheCount)
{
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 3));
    server.respond (ingestPath, { 503, {}, "busy" });

    for (const int expected : { 10000, 30000, 60000, 60000 })
    {
        submitter->runCycle();
        const auto s = state();
        EXPECT_EQ (s.lastStatus, "retry_scheduled");
        EXPECT_EQ (s.nextRetryMs, expected);
        EXPECT_EQ (s.lastResponseCode, "http_503");
        EXPECT_EQ (s.lastFailureStatus, "transport_error") << "a status of 500 or more";
        EXPECT_EQ (submitter->getNextWaitMs(), expected);
    }

    server.respond (ingestPath, { 200, {}, R"({"success": true, "accepted": 2, "rejected": 1})" });
    submitter->runCycle();
    EXPECT_EQ (state().lastFailureStatus, "backend_rejected") << "a partial acceptance is a failure below 500";
    EXPECT_EQ (state().files.begin()->second.lastSeqUploaded, 0) << "nothing counts as delivered before it is accepted";

    server.respond (ingestPath, storedAll);
    submitter->runCycle();
    EXPECT_EQ (submitter->getConsecutiveFailures(), 0);
    EXPECT_EQ (state().lastStatus, "accepted");
    EXPECT_EQ (state().lastFailureStatus, "");

    writeSession ("20260101_100001_bbbbbbbb", numberedLines (1, 1));
    const orvane::test::ScopedHttpsOpener unreachable ([this] (const orvane::platform::HttpsStreamRequest& r) { return server.openUnreachable (r); });
    submitter->runCycle();
    EXPECT_EQ (state().nextRetryMs, 10000) << "the count starts again";
    EXPECT_EQ (state().lastResponseCode, "transport");
    EXPECT_EQ (state().lastFailureStatus, "transport_error");
}

TEST_F (SubmitterFixture, TooLargeAnswersHalveABatchOnceAndDisabledIngestStops)
{
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 300));
    server.respond (ingestPath, { 413, {}, "" });
    submitter->runCycle();

    EXPECT_EQ (batchSizes(), (std::vector<int> { 300, 150 }));
    EXPECT_EQ (state().lastStatus, "backend_rejected");
    EXPECT_EQ (state().lastResponseCode, "payload_too_large");
    EXPECT_EQ (submitter->getNextWaitMs(), -1) << "no timed retry";

    const auto single = writeSession ("20260101_090000_aaaaaaaa", numberedLines (1, 1));
    submitter->runCycle();
    EXPECT_EQ (state().lastStatus, "retry_scheduled") << "a single event answered 413";
    EXPECT_EQ (state().lastFailureStatus, "backend_rejected");
    ASSERT_TRUE (single.deleteFile());

    server.respond (ingestPath, { 403, {}, R"({"code": "ingest_disabled"})" });
    submitter->wakeUp();
    submitter->runCycle();
    EXPECT_EQ (state().lastStatus, "backend_rejected");
    EXPECT_EQ (state().lastResponseCode, "http_403");
    EXPECT_EQ (submitter->getNextWaitMs(), -1);
    EXPECT_EQ (state().files.at ("intent_session_20260101_090000_aaaaaaaa.jsonl").lastSeenSeq, 1)
        << "a deleted file keeps its progress record";
}

TEST_F (SubmitterFixture, OnlyEligibleLinesCutABatchAndALostStateResendsTheFile)
{
    auto lines = numberedLines (1, 2);
    lines.addArray (numberedLines (3, 4, "feedback"));
    const auto file = writeSession ("20260101_100000_aaaaaaaa", lines);

    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 2 }));
    auto progress = state().files.at (file.getFileName());
    EXPECT_EQ (progress.lastSeqUploaded, 2);
    EXPECT_FALSE (progress.completed) << "the feedback lines after it are never counted";

    submitter->runCycle();
    EXPECT_EQ (batchSizes().size(), 1u);
    EXPECT_EQ (state().lastStatus, "projected_batch_empty");

    ASSERT_TRUE (folder.getChildFile (".submit_state.json").deleteFile());
    submitter->runCycle();
    EXPECT_EQ (batchSizes(), (std::vector<int> { 2, 2 })) << "delivered again; the service counts them as duplicates";
}

TEST_F (SubmitterFixture, TheThreadRunsACycleWhenWokenAndStopsAtOnce)
{
    writeSession ("20260101_100000_aaaaaaaa", numberedLines (1, 2));
    submitter->startOnce();
    submitter->startOnce();
    EXPECT_TRUE (server.waitForRequests (1));
    EXPECT_TRUE (submitter->isThreadRunning());

    submitter.reset(); // returns: the thread left its wait when told to exit
}
