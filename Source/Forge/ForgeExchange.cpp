/*
 * Moves job and result records between the submitting side and the worker, through four queues
 * under one mutex. A job is submitted, taken, rendered outside the lock, pushed back as a result
 * and collected by takeResults. While the worker holds it, the record is in no queue and only
 * jobsInHand accounts for it. The worker must therefore push its result before it calls finishJob,
 * or hasWorkInHand could briefly report nothing.
 */
#include "ForgeExchange.h"

void eraseMutationJobsOf (std::deque<ForgeMutationJob>& queue, int oscillator)
{
    queue.erase (std::remove_if (queue.begin(), queue.end(), [oscillator] (const ForgeMutationJob& job) { return job.oscillator == oscillator; }),
                 queue.end());
}

namespace
{
template <typename Record>
std::optional<Record> popFront (std::deque<Record>& queue)
{
    if (queue.empty())
        return std::nullopt;

    std::optional<Record> record (std::move (queue.front()));
    queue.pop_front();
    return record;
}
} // namespace

int32_t ForgeExchange::submitGeneration (ForgeGenerationJob job)
{
    // Replaced records leave the lock before they are freed.
    std::deque<ForgeGenerationJob> dropped;
    int32_t request = 0;
    {
        const std::lock_guard<std::mutex> sl (lock);

        // Checked under the lock the reset empties the queues under, so no job of the old
        // epoch is queued after it.
        if (resetInProgress.load())
            return 0;

        // The first request gets number 1, which leaves 0 free to mean refused.
        request = job.requestId = ++requestCounter;
        job.epoch = epoch.load();
        const auto target = job.target;
        const auto kindOf = [] (const ForgeGenerationJob& queued) { return queued.target; };

        // Waiting results are dropped as well as waiting jobs, since this job replaces both. A job
        // the worker has already taken is in neither queue and is not touched here.
        for (auto* queue : { &generationJobs, &generationResults })
        {
            const auto kept = coalesceForgeRequests (queue->begin(), queue->end(), target, kindOf);
            std::move (kept, queue->end(), std::back_inserter (dropped));
            queue->erase (kept, queue->end());
        }

        generationJobs.push_back (std::move (job));
    }

    return request;
}

void ForgeExchange::startNewEpoch()
{
    // Declared before the guard, so they are destroyed after it and the dropped records are freed
    // outside the lock.
    std::deque<ForgeGenerationJob> droppedJobs, droppedResults;

    const std::lock_guard<std::mutex> sl (lock);
    // submitGeneration stamps epochs under this same lock, so a job is either stamped earlier and
    // swapped out here, or stamped with the new epoch and kept.
    ++epoch;
    droppedJobs.swap (generationJobs);
    droppedResults.swap (generationResults);
}

void ForgeExchange::replaceMutationJob (ForgeMutationJob job)
{
    std::deque<ForgeMutationJob> dropped;

    const std::lock_guard<std::mutex> sl (lock);

    // Matching records are moved out first, because the erase below would otherwise free them
    // under the lock. The erase still finds them by oscillator number, which has to survive the
    // move. Waiting results of that oscillator stay.
    for (auto& queued : mutationJobs)
        if (queued.oscillator == job.oscillator)
            dropped.push_back (std::move (queued));

    eraseMutationJobsOf (mutationJobs, job.oscillator);
    mutationJobs.push_back (std::move (job));
}

void ForgeExchange::eraseMutationWorkOf (int oscillator)
{
    std::deque<ForgeMutationJob> dropped;

    const std::lock_guard<std::mutex> sl (lock);

    for (auto* queue : { &mutationJobs, &mutationResults })
    {
        for (auto& queued : *queue)
            if (queued.oscillator == oscillator)
                dropped.push_back (std::move (queued));

        eraseMutationJobsOf (*queue, oscillator);
    }
}

std::optional<ForgeGenerationJob> ForgeExchange::takeGenerationJob()
{
    const std::lock_guard<std::mutex> sl (lock);
    auto job = popFront (generationJobs);
    // Popped and counted in one locked step, so hasWorkInHand sees the job either in the queue or
    // in hand.
    jobsInHand += job.has_value() ? 1 : 0;
    return job;
}

std::optional<ForgeMutationJob> ForgeExchange::takeMutationJob()
{
    const std::lock_guard<std::mutex> sl (lock);
    auto job = popFront (mutationJobs);
    jobsInHand += job.has_value() ? 1 : 0;
    return job;
}

void ForgeExchange::finishJob()
{
    const std::lock_guard<std::mutex> sl (lock);
    jobsInHand = std::max (0, jobsInHand - 1);
}

void ForgeExchange::pushGenerationResult (ForgeGenerationJob result)
{
    const std::lock_guard<std::mutex> sl (lock);
    generationResults.push_back (std::move (result));
}

void ForgeExchange::pushMutationResult (ForgeMutationJob result)
{
    const std::lock_guard<std::mutex> sl (lock);
    mutationResults.push_back (std::move (result));
}

ForgeExchange::Results ForgeExchange::takeResults()
{
    const std::lock_guard<std::mutex> sl (lock);
    return { popFront (generationResults), popFront (mutationResults) };
}

ForgeExchange::Counts ForgeExchange::getCounts() const
{
    const std::lock_guard<std::mutex> sl (lock);
    // Reading the four sizes under one lock makes them a picture of the same moment.
    return { generationJobs.size(), generationResults.size(), mutationJobs.size(), mutationResults.size() };
}

bool ForgeExchange::hasWorkInHand() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return jobsInHand > 0 || ! generationJobs.empty() || ! generationResults.empty() || ! mutationJobs.empty()
        || ! mutationResults.empty();
}
