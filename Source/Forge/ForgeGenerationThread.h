#pragma once

#include "ForgeExchange.h"

#include <juce_core/juce_core.h>

/*  The processor's Forge worker, "ORVANE Forge Generator". It takes Forge table jobs and
    DNA-flux mutation jobs from the Forge exchange it serves, renders them without holding
    the exchange's lock and leaves the results there for the processor's timer; it never
    touches the voices, the state tree or the UI.

    A Forge job whose generation is no longer current (a restore or Forge reset came after its
    commit) is dropped unrendered. The Forge's recipes are not part of this build: a job is
    rendered as a plain morph from sine to saw across its Z range, bent by the pad's X.
*/
class ForgeGenerationThread final : public juce::Thread
{
public:
    static constexpr int stopTimeoutMs = 500;
    static constexpr int framesPerTable = 16;

    ForgeGenerationThread();
    ~ForgeGenerationThread() override;

    /** The exchange the worker takes its jobs from and leaves its results in; it must outlive
        the worker. Message thread, before the thread starts.
    */
    void setExchange (ForgeExchange& exchangeToServe) noexcept { exchange = &exchangeToServe; }

    /** The frames of a Forge table for the snapshot, channel 0 frames back to back. */
    static juce::AudioBuffer<float> renderFrames (const ForgePresetSnapshot& snapshot);

private:
    void run() override;
    bool runOneJob();

    ForgeExchange* exchange = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgeGenerationThread)
};
