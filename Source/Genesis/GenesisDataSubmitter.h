#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace orvane::intent
{

/*  The background worker that will upload the Genesis session datalog. One per processor:
    the processor hands it the stored consent, starts its thread once and stops it on
    destruction. Other threads only set flags and wake it.

    The datalog it reads does not exist yet, so a cycle finds nothing to send: the thread
    waits on its wake event and does no file or network work.
*/
class GenesisDataSubmitter final : public juce::Thread,
                                   private juce::Thread::Listener
{
public:
    GenesisDataSubmitter();

    /** Stops the thread (see stop). */
    ~GenesisDataSubmitter() override;

    /** Asks the thread to exit, wakes it and waits until it has left; it is never killed.
        Any thread but the submitter's own.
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

private:
    void run() override;
    void exitSignalSent() override;

    juce::WaitableEvent wakeEvent;
    std::atomic<bool> started { false };
    std::atomic<bool> participationEnabled { true };
    std::atomic<bool> pendingQuarantine { false };
    std::atomic<int> nextWaitMs { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisDataSubmitter)
};

} // namespace orvane::intent
