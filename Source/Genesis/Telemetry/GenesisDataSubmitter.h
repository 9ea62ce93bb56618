#pragma once

#include "IngestUpload.h"
#include "SubmitterState.h"

#include "Platform/HttpsTransport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace orvane::intent
{

/*  The background worker that uploads the Genesis session datalog as anonymous telemetry.
    One per processor: the processor hands it the stored consent, starts its thread once and
    stops it on destruction.

    Each cycle reads the session files of the datasets folder, cuts the eligible lines it has
    not delivered yet into batches (at most 500 events and 8 MiB each), has them projected
    into telemetry events, compresses and posts them, and keeps per-file progress in the
    state file, so an upload resumes after the last accepted line whatever happened between.
    A failed upload waits 10, 30, then 60 s before the next try; a withdrawn consent moves the
    undelivered files into a "disabled_archive_" folder, never to be sent.

    All file and network work happens on the thread "OrvaneGenesisDataSubmitter"; other
    threads only set flags and wake it. Between cycles it sleeps until woken or until a
    scheduled retry, so it never polls.
*/
class GenesisDataSubmitter final : public juce::Thread,
                                   private juce::Thread::Listener
{
public:
    struct Options
    {
        juce::File datasetsFolder;                  // where the datalog writer puts its files
        IngestSettings ingest;
        std::function<juce::int64()> clockMs;       // ms since 1970 for the freshness rule; null: the system clock
    };

    /** The product's datasets folder and ingest settings. */
    GenesisDataSubmitter();
    explicit GenesisDataSubmitter (Options options);

    /** Stops the thread (see stop). */
    ~GenesisDataSubmitter() override;

    /** Asks the thread to exit, cancels an upload in progress, wakes it and waits until it has
        left; it is never killed. Any thread but the submitter's own.
    */
    void stop();

    /** Starts the thread at low priority the first time; later calls do nothing. Any thread. */
    void startOnce();

    /** Stores the consent flag; turning it from on to off marks the undelivered session files
        for quarantine. Wakes the thread. Any thread.
    */
    void setParticipationEnabled (bool enabled);

    /** Marks the undelivered session files for quarantine and wakes the thread. Any thread. */
    void requestQuarantine();

    /** Clears any retry wait and wakes the thread so that a cycle starts at once. Any thread. */
    void wakeUp();

    bool isParticipationEnabled() const noexcept { return participationEnabled.load(); }
    bool isQuarantinePending() const noexcept { return pendingQuarantine.load(); }

    /** How long the thread will sleep after the current cycle: -1 until woken. */
    int getNextWaitMs() const noexcept { return nextWaitMs.load(); }

    /** Failed uploads since the last accepted batch. */
    int getConsecutiveFailures() const noexcept { return consecutiveFailures.load(); }

    /** Runs one cycle on the calling thread: the submitter's own, or any thread while the
        thread has not been started.
    */
    void runCycle();

    static constexpr int maxEventsPerBatch = 500;
    static constexpr juce::int64 maxEventBytes = 524288;
    static constexpr juce::int64 maxBatchBytes = 8388608;
    static constexpr size_t maxCompressedBytes = 1048576;
    static constexpr int maxFilesWithUploadsPerCycle = 4;
    static constexpr int freshFileRetryMs = 1000;

private:
    enum class FileResult { done, endCycle };

    struct Cycle;

    void run() override;
    void exitSignalSent() override;

    FileResult uploadFile (Cycle& cycle, const juce::File& file, FileUploadProgress& progress, const juce::StringArray& lines,
                           const std::vector<SessionRecord>& records, int highestSeq, bool& acceptedAny);
    void scheduleRetry (Cycle& cycle, const IngestUploadResult& upload);
    juce::int64 now() const;

    const Options options;
    platform::HttpsCancellation cancellation { *this };
    juce::WaitableEvent wakeEvent;
    std::atomic<bool> started { false };
    std::atomic<bool> participationEnabled { true };
    std::atomic<bool> pendingQuarantine { false };
    std::atomic<int> nextWaitMs { -1 };
    std::atomic<int> consecutiveFailures { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisDataSubmitter)
};

/** The session files ("intent_session_*.jsonl") directly in the folder, by name ascending. */
juce::Array<juce::File> listSessionFiles (const juce::File& folder);

/** Moves the session files into a new "disabled_archive_" + local time folder ("_2", "_3" ...
    appended while the name is taken); true when at least one file was moved.
*/
bool quarantineSessionFiles (const juce::File& folder);

} // namespace orvane::intent
