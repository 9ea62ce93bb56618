/*
 * Runs the worker loop that takes a job from the exchange, renders it and pushes the result back,
 * and handles stopping and restarting that loop. Two signals end a table render early: the
 * thread's exit flag and an epoch that no longer matches the job's. The exchange must be set
 * before the thread starts.
 */
#include "ForgeGenerationThread.h"

#include "ForgeSnapshotRender.h"
#include "Wavetables/WavetableMutation.h"

namespace
{
#if ORVANE_TEST_SEAMS
std::atomic<ForgeGenerationThread::FrameHook> frameHook { nullptr };
#endif

void runFrameHook()
{
#if ORVANE_TEST_SEAMS
    // Loaded once, so a hook removed between the test and the call cannot turn into a null call.
    if (auto* hook = frameHook.load())
        hook();
#endif
}
} // namespace

#if ORVANE_TEST_SEAMS
void ForgeGenerationThread::setFrameHookForTesting (FrameHook hook) noexcept
{
    frameHook.store (hook);
}
#endif

ForgeGenerationThread::ForgeGenerationThread()
    : juce::Thread ("ORVANE Forge Generator")
{
}

ForgeGenerationThread::~ForgeGenerationThread()
{
    stop();
}

void ForgeGenerationThread::stop()
{
    // The exit flag is set before the wake-up, or the worker could wake, see no flag and sleep
    // again for good.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void ForgeGenerationThread::wake()
{
    restartIfLeft();
    notify();
}

void ForgeGenerationThread::restartIfLeft()
{
    // The running check comes before the exchange, which keeps the flag set while the old worker
    // is still leaving. When several threads get here, the exchange lets only one of them start
    // the worker.
    if (restartPending.load() && ! isThreadRunning() && restartPending.exchange (false))
        startThread (juce::Thread::Priority::normal);
}

ForgeGenerationThread::ResetResult ForgeGenerationThread::reset (int timeoutMs)
{
    jassert (exchange != nullptr);

    if (! exchange->beginReset())
        return ResetResult::alreadyRunning;

    exchange->startNewEpoch();
    signalThreadShouldExit();
    notify();

    auto result = ResetResult::done;

    if (waitForThreadToExit (timeoutMs))
    {
        restartPending.store (false);
        startThread (juce::Thread::Priority::normal);
    }
    else
    {
        restartPending.store (true);
        result = ResetResult::workerBusy;
    }

    exchange->endReset();
    return result;
}

bool ForgeGenerationThread::renderJob (ForgeGenerationJob& job, const std::function<bool()>& shouldAbandon)
{
    const auto abandon = [&shouldAbandon]
    {
        runFrameHook();
        return shouldAbandon && shouldAbandon();
    };

    if (job.mutation.has_value())
    {
        job.table = renderForgeSnapshotMutation (job.snapshot, *job.mutation, job.target, defaultForgeQuality, abandon);
        return job.table != nullptr && ! (shouldAbandon && shouldAbandon());
    }

    job.renderedSamples = renderForgeSnapshotFrames (job.snapshot, forgeTableFrames, defaultForgeQuality, abandon);

    if (job.renderedSamples.getNumSamples() == 0 || (shouldAbandon && shouldAbandon()))
        return false;

    // The levels are built here, so that the message thread only swaps the table in.
    const auto* samples = job.renderedSamples.getReadPointer (0);
    auto table = std::make_shared<WavetableSet>();

    if (! table->loadFramesNamedUtf8 ({ samples, samples + job.renderedSamples.getNumSamples() }, getLiveForgeTableName (job.target)))
        return false;

    job.table = std::move (table);
    return true;
}

bool ForgeGenerationThread::runOneJob()
{
    if (threadShouldExit())
        return false;

    if (auto job = exchange->takeGenerationJob())
    {
        const auto epoch = job->epoch;
        // If a job of epoch 4 is rendering when a reset moves to 5, this turns true at the next
        // frame. Nothing is pushed, but finishJob still runs.
        const auto isSuperseded = [this, epoch] { return threadShouldExit() || epoch != exchange->getEpoch(); };

        // Asked again after renderJob, because building the table takes time after that method's
        // own last check.
        if (! isSuperseded() && renderJob (*job, isSuperseded) && ! isSuperseded())
            exchange->pushGenerationResult (std::move (*job));

        exchange->finishJob();
        return true;
    }

    if (threadShouldExit())
        return false;

    if (auto job = exchange->takeMutationJob())
    {
        using namespace ORVANE::Generators;
        const auto& request = job->request;
        // A seed of 0 asks for a fresh one; any other value is used as given.
        const auto seed = request.seed != 0 ? request.seed : makeFreshSeed (0);
        job->result = renderMutatedWavetable (job->source, request.mode, request.amount, seed, mapSpectralModalSetting (request.smfDensity),
                                              mapSpectralModalSetting (request.smfDecay), mapSpectralModalSetting (request.smfGain));

        if (job->result != nullptr)
            exchange->pushMutationResult (std::move (*job));

        exchange->finishJob();
        return true;
    }

    return false;
}

void ForgeGenerationThread::run()
{
    jassert (exchange != nullptr);

    // runOneJob also returns true for a dropped job, so the loop looks for more work before it
    // sleeps. A notify that arrives just before the wait is remembered, so work queued in that gap
    // still wakes the thread.
    while (! threadShouldExit())
        if (! runOneJob())
            wait (-1);
}
