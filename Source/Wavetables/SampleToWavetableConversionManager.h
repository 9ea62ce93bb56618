#pragma once

#include "GeneratedWavetableFiles.h"
#include "SampleToWavetableConverter.h"
#include "WavetableSet.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

/*  The processor's worker that turns a loaded sample into a wavetable, on its own thread
    "ORVANE SampleToWavetableConversion", and hands each result to the message thread.

    Jobs of both oscillators share one first-in first-out queue and run one at a time. Every
    job carries a number; a job is current while its number is its oscillator's newest, so a
    later start or a cancel makes every older job of that oscillator stale: a stale job still
    queued is answered "Conversion cancelled." without converting, and a running one stops at
    the converter's next cancel check. A finished table is written to disk (its WAV file and
    "metadata.json") and built into a WavetableSet here, so the message thread only registers it.

    Results cross to the message thread through MessageManager::callAsync; a result posted
    while the manager is being destroyed is dropped there.

    Threads: the constructor, destructor, enqueueJob and supersedePending run on the message
    thread; run is the worker.
*/
class SampleToWavetableConversionManager final : public juce::Thread
{
public:
    struct Job
    {
        int oscillator = 0;
        juce::int64 jobNumber = 0;
        std::shared_ptr<ORVANE::Sampling::SampleAsset> sample;
        ORVANE::Conversion::SampleToWavetableSettings settings;
    };

    /** What a job came to. code: 0 success, 1 no sample, 9 cancelled, 10 failure, or the
        converter's own code. metadata and table are set only on success.
    */
    struct JobResult
    {
        int oscillator = 0;
        juce::int64 jobNumber = 0;
        int code = 10;
        juce::String message;
        GeneratedWavetableMetadata metadata;
        std::shared_ptr<WavetableSet> table;
    };

    using ResultHandler = std::function<void (JobResult)>;

    /** Starts the worker; generatedRoot is the folder the generated tables are cached in and
        onResult receives every job's result on the message thread.
    */
    SampleToWavetableConversionManager (const juce::File& generatedRoot, ResultHandler onResult);
    ~SampleToWavetableConversionManager() override;

    /** Queues a conversion; returns its number, or 0 (queueing nothing) for an oscillator
        other than 1 or 2.
    */
    juce::int64 enqueueJob (int oscillator, std::shared_ptr<ORVANE::Sampling::SampleAsset> sample,
                            const ORVANE::Conversion::SampleToWavetableSettings& settings);

    /** Makes every queued or running job of the oscillator stale. */
    void supersedePending (int oscillator);

    /** The oscillator's newest job number (0 before its first job or for another number). */
    juce::int64 getLatestJob (int oscillator) const noexcept;

    const juce::File& getGeneratedRoot() const noexcept { return generatedRoot; }

    /** Runs one job as the worker does, on the calling thread. */
    JobResult runJob (const Job& job) const;

private:
    class CancelToken;
    class ProgressSink;

    void run() override;
    bool isCurrent (int oscillator, juce::int64 jobNumber) const noexcept;

    const juce::File generatedRoot;
    const ResultHandler onResult;
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    juce::CriticalSection queueLock;
    std::deque<Job> queue;                 // guarded by queueLock
    juce::WaitableEvent wakeUp;
    std::atomic<bool> exitRequested { false };

    std::atomic<juce::int64> jobCounter { 0 };
    std::array<std::atomic<juce::int64>, 2> latestJob {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleToWavetableConversionManager)
};
