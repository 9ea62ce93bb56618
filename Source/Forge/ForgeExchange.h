#pragma once

#include "ForgeJobs.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

/** Stable removal of every queued request whose kind (1, 2 or 3) shares an oscillator with
    newKind; the others keep their order at the front. Returns the new end, which the caller
    erases up to. kindOf reads a queued request's kind.
*/
template <typename Iterator, typename KindOf>
Iterator coalesceForgeRequests (Iterator first, Iterator last, int32_t newKind, KindOf&& kindOf)
{
    return std::remove_if (first, last, [&] (const auto& queued) { return forgeTargetsOverlap (kindOf (queued), newKind); });
}

/** Stable removal of every mutation job of one oscillator from a job or result queue. */
void eraseMutationJobsOf (std::deque<ForgeMutationJob>& queue, int oscillator);

/*  The queues between the processor and its Forge worker: generation jobs and results,
    mutation (DNA-flux) jobs and results, the request counter, the Forge epoch and the flag of
    a running Forge reset.

    The queues share one short lock of their own, held only while records are moved in or out;
    nothing is rendered, built, published or freed under it. Records leaving the queues are
    moved out, so the tables they hold are released by whoever took them.

    Threads: the commit, the DNA-flux submissions, the restore and the timer on the message
    thread; the Forge worker takes jobs and leaves results from its own thread.
*/
class ForgeExchange
{
public:
    //==============================================================================
    /** Numbers the job (++request counter), stamps the current epoch, drops the queued jobs
        and results that share an oscillator with it, and queues it. Returns the request
        number, or 0 with nothing queued while a Forge reset runs.
    */
    int32_t submitGeneration (ForgeGenerationJob job);

    /** A new epoch: every queued generation job and result is dropped, and results of jobs
        already being rendered will not be installed. Restores and the Forge reset.
    */
    void startNewEpoch();

    int32_t getEpoch() const noexcept { return epoch.load(); }
    int32_t getRequestCounter() const noexcept { return requestCounter.load(); }

    /** Raises the reset flag; false when a reset is already running. */
    bool beginReset() noexcept { return ! resetInProgress.exchange (true); }
    void endReset() noexcept { resetInProgress.store (false); }
    bool isResetInProgress() const noexcept { return resetInProgress.load(); }

    /** Replaces any queued mutation job of the job's oscillator by the job. */
    void replaceMutationJob (ForgeMutationJob job);

    /** Drops the oscillator's queued mutation jobs and results. */
    void eraseMutationWorkOf (int oscillator);

    //==============================================================================
    // The worker's side.
    std::optional<ForgeGenerationJob> takeGenerationJob();
    std::optional<ForgeMutationJob> takeMutationJob();
    void pushGenerationResult (ForgeGenerationJob result);
    void pushMutationResult (ForgeMutationJob result);

    /** The worker is done with the job it took last, whether it left a result or not. */
    void finishJob();

    //==============================================================================
    /** At most one generation result and one mutation result, oldest first. Message thread. */
    struct Results
    {
        std::optional<ForgeGenerationJob> render;
        std::optional<ForgeMutationJob> mutation;
    };

    Results takeResults();

    struct Counts
    {
        size_t generationJobs = 0, generationResults = 0, mutationJobs = 0, mutationResults = 0;
    };

    Counts getCounts() const;

    /** True from a job's submission until its result is taken or it is dropped, the time
        the worker renders it included. Any thread.
    */
    bool hasWorkInHand() const;

private:
    mutable std::mutex lock;
    std::deque<ForgeGenerationJob> generationJobs, generationResults;     // guarded by lock
    std::deque<ForgeMutationJob> mutationJobs, mutationResults;           // guarded by lock
    int jobsInHand = 0;                                                   // taken, not yet finished; guarded by lock

    std::atomic<int32_t> requestCounter { 0 };
    std::atomic<int32_t> epoch { 1 };
    std::atomic<bool> resetInProgress { false };
};
