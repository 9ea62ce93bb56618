#pragma once

#include "ForgeExchange.h"

#include <juce_core/juce_core.h>

#include <functional>

/*  The processor's Forge worker, "ORVANE Forge Generator". It takes Forge table jobs and
    DNA-flux mutation jobs from the Forge exchange it serves, renders them without holding
    the exchange's lock and leaves the results there for the processor's timer; it never
    touches the voices, the state tree or the UI.

    A Forge job whose generation is no longer current (a restore or Forge reset came after its
    commit) is dropped: unrendered, or at the next frame of its render, or after it.
*/
class ForgeGenerationThread final : public juce::Thread
{
public:
    ForgeGenerationThread();

    /** Stops the worker (see stop). */
    ~ForgeGenerationThread() override;

    /** Asks the worker to exit, wakes it and waits until it has left; it is never killed. A
        table render stops at its next frame, a mutation render when it is done.
    */
    void stop();

    /** The exchange the worker takes its jobs from and leaves its results in; it must outlive
        the worker. Message thread, before the thread starts.
    */
    void setExchange (ForgeExchange& exchangeToServe) noexcept { exchange = &exchangeToServe; }

    /** Renders a job as the worker does: the snapshot's Forge table frames, or with a
        mutation its mutated table. shouldAbandon is asked before every frame; returns false
        when the render was abandoned.
    */
    static bool renderJob (ForgeGenerationJob& job, const std::function<bool()>& shouldAbandon = {});

private:
    void run() override;
    bool runOneJob();

    ForgeExchange* exchange = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeGenerationThread)
};
