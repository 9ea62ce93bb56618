#include "GenesisDataSubmitter.h"

#include "IntentDatalogWriter.h"
#include "TelemetryProjection.h"

#include "Platform/FileAccess.h"

#include <algorithm>

namespace orvane::intent
{

/** What one cycle carries from file to file. */
struct GenesisDataSubmitter::Cycle
{
    juce::File folder;
    SubmitterState state;
    juce::String endpoint;
    juce::String anonymousId;
    int filesSeen = 0;
    bool batchCut = false;

    void record (const juce::String& status, int retryMs = 0, const juce::String& responseCode = {}, const juce::String& failureStatus = {})
    {
        state.recordStatus (status, endpoint, filesSeen, retryMs, responseCode, failureStatus);
        writeSubmitterState (folder, state);
    }
};

juce::Array<juce::File> listSessionFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "intent_session_*.jsonl");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

bool quarantineSessionFiles (const juce::File& folder)
{
    const auto files = listSessionFiles (folder);

    if (files.isEmpty())
        return false;

    const auto stem = "disabled_archive_" + juce::Time::getCurrentTime().formatted ("%Y%m%d_%H%M%S");
    auto archive = folder.getChildFile (stem);

    for (int suffix = 2; archive.exists(); ++suffix)
        archive = folder.getChildFile (stem + "_" + juce::String (suffix));

    if (! archive.createDirectory())
        return false;

    bool moved = false;

    for (const auto& file : files)
        if (file.existsAsFile())
            moved = platform::renameWithoutReplacing (file, archive.getChildFile (file.getFileName())) || moved;

    return moved;
}

//==============================================================================
GenesisDataSubmitter::GenesisDataSubmitter()
    : GenesisDataSubmitter (Options { getIntentDatasetsFolder(), IngestSettings::makeDefault(), {} })
{
}

GenesisDataSubmitter::GenesisDataSubmitter (Options optionsToUse)
    : juce::Thread ("OrvaneGenesisDataSubmitter"),
      options (std::move (optionsToUse))
{
    // Whoever asks the thread to exit also wakes it, so a stop never waits out a sleep.
    addListener (this);
}

GenesisDataSubmitter::~GenesisDataSubmitter()
{
    started.store (false);
    stop();
    removeListener (this);
}

void GenesisDataSubmitter::stop()
{
    // The exit signal wakes the thread (exitSignalSent) and cancels an upload in progress (the
    // cancellation follows this thread); a cycle checks for it between files and batches.
    nextWaitMs.store (-1);
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void GenesisDataSubmitter::startOnce()
{
    bool expected = false;

    if (started.compare_exchange_strong (expected, true))
        startThread (juce::Thread::Priority::low);
}

void GenesisDataSubmitter::setParticipationEnabled (bool enabled)
{
    if (participationEnabled.exchange (enabled) && ! enabled)
        pendingQuarantine.store (true);

    wakeUp();
}

void GenesisDataSubmitter::requestQuarantine()
{
    pendingQuarantine.store (true);
    wakeUp();
}

void GenesisDataSubmitter::wakeUp()
{
    nextWaitMs.store (-1);
    wakeEvent.signal();
}

void GenesisDataSubmitter::exitSignalSent()
{
    wakeEvent.signal();
}

void GenesisDataSubmitter::run()
{
    while (! threadShouldExit())
    {
        runCycle();

        if (threadShouldExit())
            break;

        // A wake-up that arrived during the cycle left the event signalled: the wait returns
        // at once and another cycle follows.
        const auto waitMs = nextWaitMs.exchange (-1);
        wakeEvent.wait (waitMs > 0 ? waitMs : -1);
    }
}

juce::int64 GenesisDataSubmitter::now() const
{
    return options.clockMs != nullptr ? options.clockMs() : juce::Time::currentTimeMillis();
}

//==============================================================================
void GenesisDataSubmitter::runCycle()
{
    Cycle cycle;
    cycle.folder = options.datasetsFolder;

    if (cycle.folder == juce::File() || ! cycle.folder.createDirectory())
        return;

    cycle.state = readSubmitterState (cycle.folder);
    cycle.endpoint = resolveIngestEndpoint (options.ingest);

    const auto files = listSessionFiles (cycle.folder);
    cycle.filesSeen = files.size();
    auto& state = cycle.state;

    if (! participationEnabled.load())
    {
        const bool moved = pendingQuarantine.exchange (false) && quarantineSessionFiles (cycle.folder);

        if (moved)
        {
            state.files.clear();
            cycle.filesSeen = 0;
        }

        state.participationEnabled = false;
        state.pendingQueuePurged = moved;
        state.pendingQueueAction = moved ? "quarantined" : "none";
        cycle.record ("consent_disabled");
        return;
    }

    state.participationEnabled = true;
    state.pendingQueuePurged = false;
    state.pendingQueueAction = "none";

    for (const auto& file : files)
        refreshFileSnapshot (state.files[file.getFileName()], file);

    if (files.isEmpty())
    {
        cycle.record ("idle_no_files");
        return;
    }

    cycle.anonymousId = loadOrCreateAnonymousId (cycle.folder);

    bool skippedFreshFile = false;
    int filesWithUploads = 0;

    for (const auto& file : files)
    {
        if (threadShouldExit())
            return;

        if (isSessionFileTooFresh (file, now()))
        {
            skippedFreshFile = true;
            continue;
        }

        // A link planted in the folder that points elsewhere is never read.
        if (! platform::isRegularFileInside (file, cycle.folder) || file.getSize() == 0)
            continue;

        auto& progress = state.files[file.getFileName()];

        if (progress.completed && progress.lastSeenSeq <= progress.lastSeqUploaded && file.getSize() <= progress.lastSeenSize
            && getSessionFileModifiedMs (file) <= progress.lastSeenMtimeMs)
            continue;

        if (isSessionFileTooFresh (file, now()))
            continue;

        const auto lines = readSessionFileLines (file);
        const auto records = parseSessionRecords (lines, progress.lastSeqUploaded);
        int highestSeq = 0;

        for (size_t i = 0; i < records.size(); ++i)
            highestSeq = i == 0 ? records[i].seq : std::max (highestSeq, records[i].seq);

        if (highestSeq <= progress.lastSeqUploaded)
        {
            refreshFileSnapshot (progress, file);
            progress.completed = progress.lastSeqUploaded >= progress.lastSeenSeq;

            if (progress.completed)
                progress.lastUploadedOffset = file.getSize();

            writeSubmitterState (cycle.folder, state);
            continue;
        }

        bool acceptedAny = false;

        if (uploadFile (cycle, file, progress, lines, records, highestSeq, acceptedAny) == FileResult::endCycle)
            return;

        if (acceptedAny && ++filesWithUploads >= maxFilesWithUploadsPerCycle)
            return;
    }

    if (skippedFreshFile)
    {
        cycle.record ("file_too_fresh_retry_scheduled", freshFileRetryMs);
        nextWaitMs.store (freshFileRetryMs);
    }
    else if (! cycle.batchCut)
    {
        cycle.record ("projected_batch_empty");
    }
}

/** The "seq" of the count-th eligible record above afterSeq; afterSeq when there is none. */
static int endOfEligibleRecords (const std::vector<SessionRecord>& records, int afterSeq, int count)
{
    for (const auto& record : records)
        if (record.eligible && record.seq > afterSeq && --count == 0)
            return record.seq;

    return afterSeq;
}

GenesisDataSubmitter::FileResult GenesisDataSubmitter::uploadFile (Cycle& cycle, const juce::File& file, FileUploadProgress& progress,
                                                                   const juce::StringArray& lines, const std::vector<SessionRecord>& records,
                                                                   int highestSeq, bool& acceptedAny)
{
    while (highestSeq > progress.lastSeqUploaded && ! threadShouldExit())
    {
        int count = 0;
        juce::int64 totalBytes = 0;
        int batchEnd = progress.lastSeqUploaded;
        const SessionRecord* oversized = nullptr;

        for (const auto& record : records)
        {
            if (! record.eligible || record.seq <= progress.lastSeqUploaded)
                continue;

            if (record.size > maxEventBytes)
            {
                oversized = &record;
                break;
            }

            if (count >= maxEventsPerBatch || (count > 0 && totalBytes + record.size > maxBatchBytes))
                break;

            ++count;
            totalBytes += record.size;
            batchEnd = record.seq;
        }

        // An event the service can never take is counted as rejected with its reason and passed
        // over once what stands before it has gone, so nothing behind it waits for it.
        if (count == 0 && oversized != nullptr)
        {
            progress.lastSeqUploaded = oversized->seq;
            progress.lastUploadedOffset = std::max (progress.lastUploadedOffset, oversized->endOffset);
            progress.completed = progress.lastSeqUploaded >= progress.lastSeenSeq;
            ++progress.rejectedEvents;
            cycle.record ("backend_rejected", 0, "event_too_large");
            continue;
        }

        if (count == 0)
            return FileResult::done;

        cycle.batchCut = true;
        auto projection = projectTelemetryBatch (lines, cycle.anonymousId, progress.lastSeqUploaded, batchEnd);

        if (! projection.ok || projection.eventCount == 0)
        {
            cycle.record ("projected_batch_empty");
            return FileResult::endCycle;
        }

        bool accepted = false;

        for (bool halved = false; ! accepted;)
        {
            const auto compressed = gzipText (projection.body);

            if (compressed.isEmpty())
            {
                cycle.record ("projected_batch_empty");
                return FileResult::endCycle;
            }

            if (compressed.getSize() <= maxCompressedBytes || projection.eventCount <= 1)
            {
                const auto upload = postIngestBatch (cycle.endpoint, compressed, projection.eventCount, &cancellation);

                if (upload.outcome == IngestOutcome::accepted)
                {
                    consecutiveFailures.store (0);
                    progress.lastSeqUploaded = batchEnd;
                    progress.lastSuccessfulBatchId = projection.batchId;
                    refreshFileSnapshot (progress, file);
                    progress.completed = progress.lastSeqUploaded >= progress.lastSeenSeq;

                    if (progress.completed)
                    {
                        progress.lastUploadedOffset = file.getSize();
                    }
                    else
                    {
                        for (const auto& record : records)
                            if (record.seq <= progress.lastSeqUploaded)
                                progress.lastUploadedOffset = std::max (progress.lastUploadedOffset, record.endOffset);
                    }

                    cycle.record ("accepted", 0, upload.statusName);
                    acceptedAny = accepted = true;
                    continue;
                }

                if (upload.outcome == IngestOutcome::ingestDisabled)
                {
                    cycle.record ("backend_rejected", 0, upload.statusName);
                    return FileResult::endCycle;
                }

                if (upload.outcome != IngestOutcome::tooLarge || projection.eventCount <= 1)
                {
                    scheduleRetry (cycle, upload);
                    return FileResult::endCycle;
                }
            }

            // Too large: half the events, once sent again. A batch still too large after that
            // cannot be shrunk any further within the two halvings a batch allows (the second
            // one's projection would never be sent).
            const auto newCount = std::max (1, count / 2);
            const auto newEnd = endOfEligibleRecords (records, progress.lastSeqUploaded, newCount);

            if (halved || newEnd <= progress.lastSeqUploaded || newEnd == batchEnd)
            {
                cycle.record ("backend_rejected", 0, "payload_too_large");
                return FileResult::endCycle;
            }

            halved = true;
            count = newCount;
            batchEnd = newEnd;
            projection = projectTelemetryBatch (lines, cycle.anonymousId, progress.lastSeqUploaded, batchEnd);

            if (! projection.ok || projection.eventCount == 0)
            {
                cycle.record ("projected_batch_empty");
                return FileResult::endCycle;
            }
        }
    }

    return FileResult::done;
}

void GenesisDataSubmitter::scheduleRetry (Cycle& cycle, const IngestUploadResult& upload)
{
    const auto failures = consecutiveFailures.fetch_add (1) + 1;
    const auto delayMs = failures == 1 ? 10000 : failures == 2 ? 30000 : 60000;
    const auto failureStatus = upload.statusCode >= 1 && upload.statusCode <= 499 ? "backend_rejected" : "transport_error";

    cycle.record ("retry_scheduled", delayMs, upload.statusName, failureStatus);
    nextWaitMs.store (delayMs);
}

} // namespace orvane::intent
