#pragma once

#include "ForgeExchange.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/*  The processor's Forge worker, "ORVANE Forge Generator". It takes Forge table jobs and
    DNA-flux mutation jobs from the Forge exchange it serves, renders them without holding
    the exchange's lock, builds each finished table (band-limited levels included) and leaves
    the results there for the processor's timer; it never touches the voices, the state tree
    or the UI. Table jobs always go before mutation jobs.

    A Forge job whose epoch is no longer current (a restore or Forge reset came after its
    commit) is dropped: unrendered, or at the next frame of its render, or after it.

    The worker is never killed (a killed thread may hold the allocator's or the exchange's
    lock): stopping asks it to exit, wakes it and waits. Once asked, it abandons its render at
    the next frame and starts no further job.
*/
class ForgeGenerationThread final : public juce::Thread
{
public:
    ForgeGenerationThread();

    /** Stops the worker (see stop). */
    ~ForgeGenerationThread() override;

    /** Asks the worker to exit, wakes it and waits until it has left, however long that takes. */
    void stop();

    /** The exchange the worker takes its jobs from and leaves its results in; it must outlive
        the worker. Message thread, before the thread starts.
    */
    void setExchange (ForgeExchange& exchangeToServe) noexcept { exchange = &exchangeToServe; }

    /** Wakes the worker for newly queued work, first starting it again when a reset left it
        stopping and it has since left. Any thread but the worker's.
    */
    void wake();

    /** Starts the worker again when a reset left it stopping and it has since left. */
    void restartIfLeft();

    /** True while a reset has left the worker stopping, to be started again once it has left. */
    bool isRestartPending() const noexcept { return restartPending.load(); }

    /** How a Forge reset ended. */
    enum class ResetResult
    {
        done,               // queues emptied, epoch moved on, worker restarted
        alreadyRunning,     // another reset was running: nothing was done
        workerBusy          // the worker did not leave in time; it restarts at the next wake
    };

    /** The Forge reset: refuses commits while it runs, starts a new epoch (dropping every
        queued and finished render, and the running one at its next frame), asks the worker to
        exit and waits for it at most timeoutMs, then starts it again. A worker still busy
        after the wait is left to finish: no second worker is ever started. Message thread.
    */
    ResetResult reset (int timeoutMs);

    static constexpr int resetTimeoutMs = 1500;

    /** Renders a job as the worker does: the snapshot's Forge table frames and the table
        built from them, or with a mutation its mutated table. shouldAbandon is asked before
        every frame; returns false when the render was abandoned or made no table.
    */
    static bool renderJob (ForgeGenerationJob& job, const std::function<bool()>& shouldAbandon = {});

#if ORVANE_TEST_SEAMS
    /** Runs on the worker before every frame of a table render, so that a test can make a
        render as slow as it needs. nullptr removes it.
    */
    using FrameHook = void (*)();
    static void setFrameHookForTesting (FrameHook hook) noexcept;
#endif

private:
    void run() override;
    bool runOneJob();

    ForgeExchange* exchange = nullptr;
    std::atomic<bool> restartPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeGenerationThread)
};
