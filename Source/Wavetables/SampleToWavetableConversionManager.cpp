/*
 * Runs sample conversions one after another on a worker thread and posts each outcome to the
 * message thread. Starting a job first stores a fresh number as its oscillator's latest and then
 * queues the job; cancelling only stores another number. The worker compares the job's number with
 * the latest one before, during and after the conversion, and writes the files only if they still
 * agree. Each posted call carries copies of the handler and the alive flag, so it never touches
 * the manager itself.
 */
#include "SampleToWavetableConversionManager.h"

#include <juce_events/juce_events.h>

namespace
{
constexpr const char* cancelledText = "Conversion cancelled.";

bool isOscillator (int oscillator) noexcept
{
    return oscillator == 1 || oscillator == 2;
}
} // namespace

//==============================================================================
class SampleToWavetableConversionManager::CancelToken final : public ORVANE::Conversion::ICancelToken
{
public:
    CancelToken (const SampleToWavetableConversionManager& m, int osc, juce::int64 number) noexcept
        : manager (m), oscillator (osc), jobNumber (number)
    {
    }

    bool isCancelled() const override
    {
        // Reads two atomics and takes no lock, so the converter can poll it often. The exit flag
        // is needed as well because a job can still be current at shutdown.
        return manager.exitRequested.load() || ! manager.isCurrent (oscillator, jobNumber);
    }

private:
    const SampleToWavetableConversionManager& manager;
    const int oscillator;
    const juce::int64 jobNumber;
};

/** The panel shows the processor's status record, not the converter's steps. */
class SampleToWavetableConversionManager::ProgressSink final : public ORVANE::Conversion::IProgressSink
{
public:
    void setProgress (float, const juce::String&) override {}
};

//==============================================================================
SampleToWavetableConversionManager::SampleToWavetableConversionManager (const juce::File& root, ResultHandler handler)
    : juce::Thread ("ORVANE SampleToWavetableConversion"),
      generatedRoot (root),
      onResult (std::move (handler))
{
    startThread (juce::Thread::Priority::normal);
}

SampleToWavetableConversionManager::~SampleToWavetableConversionManager()
{
    // The worker is never killed: a conversion checks the cancel token as it goes, so the
    // wait ends at its next check, and nothing the worker uses is freed before it has left.
    exitRequested = true;
    // Results already posted hold their own reference to this flag, so they can still read it
    // after the manager has gone and then skip the handler.
    alive->store (false);
    signalThreadShouldExit();
    // A worker asleep in its endless wait would not see the flags without this, and the join below
    // would not return.
    wakeUp.signal();
    waitForThreadToExit (-1);

    const juce::ScopedLock sl (queueLock);
    queue.clear();
}

bool SampleToWavetableConversionManager::isCurrent (int oscillator, juce::int64 jobNumber) const noexcept
{
    // The oscillator is checked first because any other number would index outside the two-element
    // array.
    return isOscillator (oscillator) && latestJob[(size_t) (oscillator - 1)].load() == jobNumber;
}

juce::int64 SampleToWavetableConversionManager::getLatestJob (int oscillator) const noexcept
{
    return isOscillator (oscillator) ? latestJob[(size_t) (oscillator - 1)].load() : 0;
}

juce::int64 SampleToWavetableConversionManager::enqueueJob (int oscillator, std::shared_ptr<ORVANE::Sampling::SampleAsset> sample,
                                                            const ORVANE::Conversion::SampleToWavetableSettings& settings)
{
    if (! isOscillator (oscillator))
        return 0;

    const auto number = ++jobCounter;
    // Stored before the job is queued: a worker that took the job sooner would find its number not
    // current and cancel it.
    latestJob[(size_t) (oscillator - 1)] = number;

    {
        const juce::ScopedLock sl (queueLock);
        queue.push_back ({ oscillator, number, std::move (sample), settings });
    }

    wakeUp.signal();
    return number;
}

// Draws from the same counter as enqueueJob. If the newest job is 4, this stores 5 and the next
// job gets 6, so job 4 no longer matches and nothing ever matches 5.
void SampleToWavetableConversionManager::supersedePending (int oscillator)
{
    if (! isOscillator (oscillator))
        return;

    // A number no job carries.
    latestJob[(size_t) (oscillator - 1)] = ++jobCounter;
    wakeUp.signal();
}

//==============================================================================
SampleToWavetableConversionManager::JobResult SampleToWavetableConversionManager::runJob (const Job& job) const
{
    JobResult result;
    result.oscillator = job.oscillator;
    result.jobNumber = job.jobNumber;

    if (! isCurrent (job.oscillator, job.jobNumber))
    {
        result.code = ORVANE::Conversion::ConversionCode::cancelled;
        result.message = cancelledText;
        return result;
    }

    if (job.sample == nullptr)
    {
        result.code = 1;
        result.message = "Load a sample first.";
        return result;
    }

    const CancelToken cancel (*this, job.oscillator, job.jobNumber);
    ProgressSink progress;
    auto output = ORVANE::Conversion::convertSampleToWavetable (*job.sample, job.settings, &cancel, &progress);
    result.code = output.code;
    result.message = output.message;

    if (output.code != 0)
        return result;

    // Catches a job superseded after the converter's last check, before anything is written to
    // disk. From here on the number is not looked at again, so a later supersession still ends in
    // a success result that carries the old jobNumber.
    if (cancel.isCancelled())
    {
        result.code = ORVANE::Conversion::ConversionCode::cancelled;
        result.message = cancelledText;
        return result;
    }

    const auto cached = cacheGeneratedWavetable (generatedRoot, *job.sample, output);

    if (! cached.ok)
    {
        result.code = ORVANE::Conversion::ConversionCode::internalError;
        result.message = cached.error.isNotEmpty() ? cached.error : juce::String ("Could not save generated wavetable.");
        return result;
    }

    auto table = std::make_shared<WavetableSet>();

    if (! table->loadFramesNamed (output.samples, cached.metadata.displayName))
    {
        result.code = ORVANE::Conversion::ConversionCode::internalError;
        result.message = "Could not build generated WavetableSet.";
        return result;
    }

    table->sourcePath = cached.wavFile.getFullPathName();
    table->factoryContent = false;

    result.code = 0;
    result.metadata = cached.metadata;
    result.table = std::move (table);
    return result;
}

void SampleToWavetableConversionManager::run()
{
    while (! threadShouldExit() && ! exitRequested.load())
    {
        std::optional<Job> job;

        {
            // Held only while one job is moved out, so enqueueJob never waits for a conversion.
            const juce::ScopedLock sl (queueLock);

            if (! queue.empty())
            {
                job = std::move (queue.front());
                queue.pop_front();
            }
        }

        // A signal sent between the check of the queue and the wait is kept by the event, so that
        // job is not missed. The queue is read again after each wake-up, since a supersession also
        // signals without adding a job.
        if (! job)
        {
            // Every job, supersession and the shutdown signal the event: idle, the worker sleeps.
            wakeUp.wait (-1);
            continue;
        }

        auto result = runJob (*job);
        job.reset();    // the sample is released here, not on the message thread

        juce::MessageManager::callAsync ([flag = alive, handler = onResult, result = std::move (result)]() mutable
        {
            // The flag is cleared on this same message thread, so it cannot change between the
            // test and the handler call.
            if (flag->load() && handler)
                handler (std::move (result));
        });
    }
}
